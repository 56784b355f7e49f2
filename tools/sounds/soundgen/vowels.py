"""Vowel lengths as written against espeak-ng's Hindi reading: a long vowel (आ ई ऊ ए ऐ ओ औ, or
its sign) must not be read with a short phoneme, nor a short one (इ उ ऋ, or its sign) with a
long one: इंजन read 'i~J@3n has the vowel of ईंट.

The written vowels are matched one for one, in order, with the vowels of the reading, leaving
out अ and the inherent vowel on the one side and espeak-ng's schwas on the other. Short, as
espeak-ng 1.51 speaks them (seconds, "[[p'X]]" at speed 140): I 0.15 against i 0.29; U 0.20
and u 0.23 against u: 0.29, so that its plain u (its reading of ऊ by itself) counts as short;
a, the short a of a misread ण."""
import re

LONG_WRITTEN = set("आईऊएऐओऔ" "ाीूेैोौ")
SHORT_WRITTEN = set("इउऋ" "िुृ")
# One Hindi vowel phoneme: a vowel letter of espeak-ng's names, long (:), nasal (~) or reduced (-).
VOWEL = re.compile(r"[aeiouIUEOV@3][:~-]?")
SCHWAS = {"@", "@-", "@~", "3", "V", "V~"}
SHORT_READ = {"a", "I", "I~", "U", "U~", "u"}


def _written(text):
    return [c for c in text if c in LONG_WRITTEN or c in SHORT_WRITTEN]


def _read(phonemes):
    return [v for v in VOWEL.findall(phonemes) if v not in SCHWAS]


def fault(text, phonemes):
    """What is wrong with reading `text` as `phonemes` (espeak-ng -x), or None."""
    written, read = _written(text), _read(phonemes)
    if len(written) != len(read):
        return (f"its {len(written)} written vowels are read as {len(read)} "
                f"({' '.join(read) or 'none'})")
    pairs = list(zip(written, read))
    short = [f"{w} as {r}" for w, r in pairs if w in LONG_WRITTEN and r in SHORT_READ]
    if short:
        return f"a long vowel is read short: {', '.join(short)}"
    long = [f"{w} as {r}" for w, r in pairs if w in SHORT_WRITTEN and r not in SHORT_READ]
    if long:
        return f"a short vowel is read long: {', '.join(long)}"
    return None
