#pragma once

// The settings' hold on sound: the background music's start and the app's one sound switch,
// which turns effects and music on or off together.
class Settings {
public:
    // Restarts the music track from its beginning when the build loops music and music is on.
    static void playBgMusicLoop();
    // Flips effects and music (both stored at once) and answers the new state, true for on.
    static bool toggleSFXEnabled(bool playChime = true);
};
