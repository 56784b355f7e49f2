"""The one espeak-ng command line, shared by the voices, the songs and the pronunciation check,
so that the check reads a text exactly as the sound speaks it."""


def espeak_args(voice, text, speed, pitch, out):
    """espeak-ng speaking `text`; `out` says where to: ["-w", WAV], or ["-q", "-x"] to print
    the phonemes it reads."""
    return ["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch)] + out + [text]
