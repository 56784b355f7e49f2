"""The pack's sounds: voices from espeak-ng, effects and music from sox, mp3 from lame."""
