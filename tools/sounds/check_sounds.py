#!/usr/bin/python3
"""Checks the made sounds: every manifest entry has its mp3 (mono, 22050 Hz, not empty), and
the sounds that the app plays (the global pool's, the splash's welcome, the developer panel's
bubbles, the home screen's, the badge award's, the tracing scene's, the module menu's and the
word scene's) are all there, every voice reads as the pronunciation table says, each Hindi
voice with its vowels as long as written, and a combination sum is one speaker."""
import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from soundgen import manifest, pronounce  # noqa: E402

LANGS = ("eng", "hin")
GLOBAL_SFX = ["click", "success", "tada", "treasure-key-spin", "treasure-lid-creak",
              "treasure-swoosh", "treasure-swoosh-rev", "treasure-lid-close"]
GLOBAL_VOICES = ([f"language-confirmation-{lang}" for lang in LANGS]
                 + [f"general-positive-feedback-{n}-{lang}" for n in range(4) for lang in LANGS])

CLOZE_SFX = ["cloze-bounce", "cloze-click", "cloze-incorrect"]
CLOZE_VOICES = (["cloze-drag-prompt-letters", "cloze-drag-prompt-words"]
                + [f"{k}-is-combo" for k in ("c01", "c02", "c03", "c04", "c05", "c08")])


ACTIVITIES = ("cursive-vowel", "cursive-consonant", "cursive-drawing", "combo", "cloze")
TRACING_VOICES = ("cursive-prompt", "cursive-is-for")


def tracing_files(words):
    """The tracing scene's and the module menu's sounds, and the word and shape voices."""
    return (["audio/sfx/cursive/dot-pop"]
            + [f"audio/lang/{lang}/cursive/{n}" for lang in LANGS for n in TRACING_VOICES]
            + [f"audio/lang/{lang}/cursive-menu/menu-prompt-{a}" for lang in LANGS for a in ACTIVITIES]
            + [f"audio/lang/all/_cursive-words/{k}-word" for k in sorted(words)]
            + [f"audio/lang/{lang}/_cursive-drawing-words/d{i:02d}-word" for lang in LANGS for i in range(18)]
            + [f"audio/sfx/_anim-{k}/{k}-bg" for k in [f"c{i:02d}" for i in range(48)]
               + [f"d{i:02d}" for i in range(18)]])


def required_files(words=()):
    return (tracing_files(words) + ["audio/music/Toy_March_395777"]
            + [f"audio/sfx/_global/{n}" for n in GLOBAL_SFX]
            + [f"audio/lang/all/_global/{n}" for n in GLOBAL_VOICES]
            + [f"audio/lang/all/_cursive-letters/c{i:02d}" for i in range(50)]
            + [f"audio/lang/{lang}/splash/welcome" for lang in LANGS]
            + ["audio/example-section/bubbles-pop"]
            + ["audio/sfx/settings/settings-crumple-trash"]
            + [f"audio/sfx/cloze/{n}" for n in CLOZE_SFX]
            + [f"audio/lang/{lang}/cloze/{n}" for lang in LANGS for n in CLOZE_VOICES]
            + ["audio/sfx/home/home-slide"]
            + [f"audio/lang/{lang}/home/home-prompt" for lang in LANGS]
            + [f"audio/sfx/badge-attain/{n}" for n in ("badge-drums-short", "badge-drums",
                                                       "badge-angels")]
            + [f"audio/lang/{lang}/badge-attain/badge-exclaim" for lang in LANGS])


SUM_PARTS = ("audio/lang/all/_cursive-letters/", "audio/lang/all/_combo-chars/")
SUM_WORDS = ("combo-and", "combo-makes")


def sum_speakers(jobs):
    """A combination sum ("क और आ मिलकर का") plays the letter sounds, the joining words and the
    joined letter in turn: it must be one speaker, one espeak-ng variant at one pitch, and not
    the letters' man and the narrator's woman in turn. Faults, one naming every speaker."""
    speakers = {}
    for job in jobs:
        part = job["file"].startswith(SUM_PARTS) or job["file"].rsplit("/", 1)[-1] in SUM_WORDS
        if part and job["kind"] == "speak":
            recipe = job["recipe"]
            speaker = (recipe["voice"].partition("+")[2] or "the plain voice", recipe.get("pitch", 55))
            speakers.setdefault(speaker, []).append(job["file"])
    if len(speakers) < 2:
        return []
    return ["the combination sum has " + str(len(speakers)) + " speakers: " + "; ".join(
        f"{v} at pitch {p} ({files[0]}, {len(files)} sounds)" for (v, p), files in sorted(speakers.items()))]


def sound_facts(path):
    """(channels, rate, seconds) of a sound file, or None when it cannot be read."""
    facts = []
    for flag in ("-c", "-r", "-D"):
        out = subprocess.run(["soxi", flag, path], capture_output=True, text=True)
        if out.returncode != 0:
            return None
        facts.append(float(out.stdout))
    return int(facts[0]), facts[1], facts[2]


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--manifests", required=True)
    ap.add_argument("--letters", required=True)
    ap.add_argument("--assets", required=True)
    args = ap.parse_args()
    jobs = manifest.load_all(args.manifests, args.letters)
    listed = [j["file"] for j in jobs]
    words = manifest.tables_of(os.path.dirname(os.path.abspath(args.manifests))).get("words", {})
    errors = [f'"{f}" is in no manifest' for f in required_files(words) if f not in listed]
    errors += pronounce.check_pack(jobs, args.manifests, args.letters)
    errors += sum_speakers(jobs)
    for f in listed:
        facts = sound_facts(os.path.join(args.assets, f + ".mp3"))
        if facts is None:
            errors.append(f"{f}.mp3 is missing or unreadable")
        elif facts[0] != 1 or facts[1] != 22050 or facts[2] <= 0:
            errors.append(f"{f}.mp3 is {facts[0]} channels at {facts[1]:g} Hz, {facts[2]} s")
    for e in errors:
        print(e)
    print(f"checked {len(listed)} sounds: {len(errors)} problems")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
