#!/bin/sh
# Stand-in global sounds for measuring the pool's load until the pack makes its own:
# 10 effects, 20 spoken prompts and a 90-second music track, as mp3 under ASSETS/audio.
set -e
ASSETS=${1:?usage: make-pool-sounds.sh ASSETS_DIR}
SFX="$ASSETS/audio/sfx/_global"
VOICE="$ASSETS/audio/lang/all/_global"
MUSIC="$ASSETS/audio/music"
mkdir -p "$SFX" "$VOICE" "$MUSIC"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for spec in "click 0.08 880" "success 0.8 660" "tada 1.5 523" "pop 0.15 440" "whoosh 0.6 220" \
            "ding 0.7 1320" "chime 1.2 990" "boing 0.5 330" "swipe 0.3 550" "sparkle 1.0 1760"; do
    set -- $spec
    sox -n -r 44100 -c 2 "$tmp/$1.wav" synth "$2" sine "$3" fade 0.01 "$2" 0.05
    lame --quiet -b 128 "$tmp/$1.wav" "$SFX/$1.mp3"
done

for word in well-done great try-again super yes again look listen trace match \
            one two three four five good wow nice ready go; do
    espeak-ng -w "$tmp/v.wav" "$(echo "$word" | tr - ' ')"
    sox "$tmp/v.wav" -r 44100 -c 2 "$tmp/v2.wav"
    lame --quiet -b 96 "$tmp/v2.wav" "$VOICE/$word.mp3"
done

sox -n -r 44100 -c 2 "$tmp/m.wav" synth 90 square 262 square 330 tremolo 4 40 vol 0.3
lame --quiet -b 128 "$tmp/m.wav" "$MUSIC/Toy_March_395777.mp3"
