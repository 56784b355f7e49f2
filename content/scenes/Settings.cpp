#include "content/scenes/Settings.hpp"

#include "app/media/AudioMan.hpp"
#include "content/Config.hpp"

void Settings::playBgMusicLoop() {
    auto& audio = AudioMan::ref();
    if (!Config::BG_MUSIC_LOOP_ENABED || !audio.bgEnabled()) return;
    audio.killBgLoop();
    audio.playBgLoop(Config::BG_MUSIC_LOOP_TRACK, nullptr, Config::BG_MUSIC_VOLUME);
}

bool Settings::toggleSFXEnabled(bool playChime) {
    auto& audio = AudioMan::ref();
    const bool on = !audio.sfxEnabled();
    audio.setSfxEnabled(on);
    audio.setBgEnabled(on);
    if (on) {
        if (playChime) audio.playSFX("tada", nullptr, 0.5);
        if (Config::BG_MUSIC_LOOP_ENABED && !audio.bgLoopExistsToLoop()) playBgMusicLoop();
    } else if (Config::BG_MUSIC_LOOP_ENABED) {
        audio.pauseBgLoop();
    }
    return on;
}
