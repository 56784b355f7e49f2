"""Manifest faults stop the generator with the manifest's file and line; tunes keep time; a voice
that espeak-ng reads otherwise than the pronunciation table says is a fault."""
import json
import os
import tempfile
import unittest

from unittest import mock

from soundgen import manifest, pronounce, render, song, tune, vowels

LETTERS = {"c00": {"letter": "अ"}, "c01": {"letter": "आ"}, "c48": {"letter": "ऋ"}}


class ManifestTest(unittest.TestCase):
    def load_text(self, text):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "m.json")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            return manifest.load(path, LETTERS)

    def test_faults_name_the_file_and_line(self):
        cases = {  # fault -> (manifest text, line of the faulty entry)
            "two recipes": ('{"sounds": [\n{"file": "audio/sfx/a", "sox": [],\n'
                            ' "speak": {"voice": "hi", "text": "x"}}]}', 2),
            "no recipe": ('{"sounds": [\n\n{"file": "audio/sfx/a"}]}', 3),
            "speak without text": ('{"sounds": [\n{"file": "audio/sfx/a", '
                                   '"speak": {"voice": "hi"}}]}', 2),
            "path outside audio": ('{"sounds": [\n{"file": "sfx/a", "sox": []}]}', 2),
            "bad json": ('{"sounds": [\n{"file": "audio/sfx/a",, }]}', 2),
        }
        for name, (text, line) in cases.items():
            with self.subTest(name):
                with self.assertRaises(manifest.ManifestError) as err:
                    self.load_text(text)
                self.assertIn(f"m.json:{line}:", str(err.exception))

    def test_letter_voices_expand_to_one_sound_per_key(self):
        jobs = self.load_text(json.dumps({"sounds": [
            {"folder": "audio/lang/all/_cursive-letters",
             "speakLetters": {"voice": "hi", "keys": "c00-c47"}}]}))
        self.assertEqual([(j["file"], j["recipe"]["text"]) for j in jobs],
                         [("audio/lang/all/_cursive-letters/c00", "अ"),
                          ("audio/lang/all/_cursive-letters/c01", "आ")])

    def test_each_key_gets_its_own_sound_with_its_fields(self):
        tables = {"words": {"c01": {"word": "आम", "eng": "mango"}}, "shapes": {"d00": {"eng": "circle", "hin": "वृत्त"}}}
        entries = [{"each": {"keys": "c00-c47", "with": "word"}, "file": "audio/lang/all/w/{key}-word",
                    "speak": {"voice": "hi", "text": "{word}"}},
                   {"each": {"keys": "c00-c47", "with": "no-word"}, "file": "audio/lang/eng/n/{key}",
                    "speak": {"voice": "en-gb", "text": "{letter}"}},
                   {"each": {"keys": "d00-d17"}, "file": "audio/sfx/a/{key}", "sox": ["synth", "0.1", "sine", "{note}"]}]
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "m.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump({"sounds": entries}, f)
            jobs = manifest.load(path, LETTERS, tables)
            self.assertEqual([(j["file"], str(j["recipe"])) for j in jobs],
                             [("audio/lang/all/w/c01-word", str({"voice": "hi", "text": "आम"})),
                              ("audio/lang/eng/n/c00", str({"voice": "en-gb", "text": "अ"})),
                              ("audio/sfx/a/d00", str(["synth", "0.1", "sine", "C5"]))])
            with open(path, "w", encoding="utf-8") as f:
                f.write('{"sounds": [\n{"each": {"keys": "c00-c01"}, "file": "audio/sfx/{key}",\n'
                        ' "speak": {"voice": "hi", "text": "{word}"}}]}')
            with self.assertRaises(manifest.ManifestError) as err:
                manifest.load(path, LETTERS, tables)
            self.assertIn("m.json:2:", str(err.exception))
            self.assertIn("c00 has no field 'word'", str(err.exception))

    def test_a_sound_made_by_two_manifests_is_refused(self):
        with tempfile.TemporaryDirectory() as d:
            for name in ("a.json", "b.json"):
                with open(os.path.join(d, name), "w", encoding="utf-8") as f:
                    json.dump({"sounds": [{"file": "audio/sfx/x", "sox": []}]}, f)
            letters = os.path.join(d, "letters.txt")
            with open(letters, "w", encoding="utf-8") as f:
                json.dump({"letters": LETTERS}, f)
            with self.assertRaises(manifest.ManifestError) as err:
                manifest.load_all(d, letters)
            self.assertIn("b.json:1:", str(err.exception))


class TuneTest(unittest.TestCase):
    def test_bars_must_hold_the_beats(self):
        self.assertEqual(tune.parse("C4/4 D4/8. E4/16 r/2 | k/1", 4),
                         [("C4", 1), ("D4", 0.75), ("E4", 0.25), ("r", 2), ("k", 4)])
        for notes in ("C4/4 D4/4 | E4/1", "C4/3 C4/1", "H4/4 C4/2."):
            with self.subTest(notes):
                with self.assertRaises(tune.TuneError):
                    tune.parse(notes, 4)


class SongTest(unittest.TestCase):
    RECIPE = {"voice": "hi", "speed": 170, "lines": ["का मा", "ना"], "tempo": 150,
              "beatsPerBar": 2, "introBars": 1, "lineBars": 2, "closeBars": 1,
              "pitches": [[60, 70]], "transpose": "D",
              "parts": [{"instrument": "sine", "volume": 0.3, "notes": "C4/2 | G3/2"},
                        {"instrument": "drums", "volume": 0.3, "notes": "k/4 h/4 | s/2"}]}

    def test_the_tune_moves_to_its_key(self):
        self.assertEqual(song.transpose("C5/4 E5/8. Bb3/2 r/4", "D"), "D5/4 F#5/8. C4/2 r/4")
        self.assertEqual(song.transpose("B4/4", "Bb"), "A5/4")

    def test_the_line_times_are_where_the_voice_is_heard(self):
        # A bar is 0.8 s: line 0 is heard from bar 1, line 1 from bar 3, the song ends at bar 6.
        times = song.measure_line_times(self.RECIPE)
        self.assertEqual(len(times), 3)
        self.assertEqual(times[0], 0)
        self.assertAlmostEqual(times[1], 3 * 0.8 - song.LEAD, delta=0.05)
        self.assertAlmostEqual(times[2], 6 * 0.8, delta=0.01)
        with tempfile.TemporaryDirectory() as d:
            good = dict(self.RECIPE, times=times)
            song.render(good, os.path.join(d, "good.wav"), song.RATE, os.path.join(d, "s"))
            self.assertAlmostEqual(float(song._run(["soxi", "-D", os.path.join(d, "good.wav")])),
                                   times[2], delta=0.01)
            late = dict(self.RECIPE, times=[0, times[1] + 0.5, times[2]])
            with self.assertRaises(song.SongError) as err:
                song.render(late, os.path.join(d, "late.wav"), song.RATE, os.path.join(d, "s"))
            self.assertIn("line time 1", str(err.exception))


class PronunciationTest(unittest.TestCase):
    """A small pack: the letter ङ by itself, and a song that speaks it among other words."""
    LETTERS = {"c00": {"letter": "अ", "latin": "a"}, "c01": {"letter": "आ", "latin": "aa"},
               "c05": {"letter": "ऊ", "latin": "uu"}, "c14": {"letter": "ङ", "latin": "nga"}}
    SOUNDS = [{"folder": "audio/lang/all/_cursive-letters", "speakLetters": {"voice": "hi", "keys": "c14"}}]

    def faults(self, table, sounds=None, words=None):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "letters.json"), "w", encoding="utf-8") as f:
                json.dump({"letters": self.LETTERS}, f)
            if words:
                with open(os.path.join(d, "words.json"), "w", encoding="utf-8") as f:
                    json.dump({"words": words}, f)
            folder = os.path.join(d, "sounds")
            os.mkdir(folder)
            with open(os.path.join(folder, "m.json"), "w", encoding="utf-8") as f:
                json.dump({"sounds": sounds or self.SOUNDS}, f)
            with open(os.path.join(folder, pronounce.TABLE), "w", encoding="utf-8") as f:
                f.write('{"voices": {\n "hi": {\n' + ",\n".join(
                    f"  {json.dumps(k, ensure_ascii=False)}: {json.dumps(v)}" for k, v in table.items())
                    + "\n }\n}}")
            jobs = manifest.load_all(folder, os.path.join(d, "letters.json"))
            return jobs, pronounce.check_pack(jobs, folder, os.path.join(d, "letters.json"))

    def test_a_reading_other_than_the_table_fails(self):
        cases = {  # the table's entry for ङ -> the fault, or None
            "espeak-ng's own reading": ({"phonemes": "N'@"}, "pronunciation.json:3: \"ङ\" (hi, "
                                        "audio/lang/all/_cursive-letters/c14) is read \"'Vnga:\""),
            "the table mended": ({"phonemes": "N'@", "say": "[[N'@]]"}, None),
            "a wrong entry": ({"phonemes": "n.'@", "say": "[[N'@]]"}, 'the table says "n.\'@"'),
        }
        for name, (entry, fault) in cases.items():
            with self.subTest(name):
                jobs, faults = self.faults({"ङ": entry})
                if fault is None:
                    self.assertEqual(faults, [])
                    self.assertEqual(jobs[0]["recipe"]["say"], "[[N'@]]")
                else:
                    self.assertEqual(len(faults), 1)
                    self.assertIn(fault, faults[0])

    def test_every_letter_spoken_by_itself_needs_an_entry(self):
        sounds = self.SOUNDS + [{"file": "audio/lang/all/s", "song": {
            "voice": "hi+f3", "lines": ["ङ और आ"], "times": [0, 1], "tempo": 120, "parts": [],
            "introBars": 1, "lineBars": 1, "closeBars": 1, "pitches": [[50]]}}]
        jobs, faults = self.faults({"ङ": {"phonemes": "N'@", "say": "[[N'@]]"},
                                    "ओ": {"phonemes": "'o:"}}, sounds)
        self.assertEqual(jobs[1]["recipe"]["say"], {"ङ": "[[N'@]]"})
        self.assertEqual(len(faults), 2, faults)
        self.assertIn('"आ" (hi) is a letter name with no entry', faults[0])
        self.assertIn('pronunciation.json:4: "ओ" (hi) is spoken by no sound', faults[1])

    def test_a_long_vowel_read_short_fails(self):
        sign = {"file": "audio/lang/hin/cloze/c05-is-combo",
                "speak": {"voice": "hi+f3", "text": "ऊ की मात्रा", "speed": 140, "pitch": 65}}
        cases = {  # the table's entry for "ऊ की मात्रा" -> the fault, or None
            "espeak-ng's own reading": ({"phonemes": "'u ki m'a:tra:"},
                                        "is read \"'u ki m'a:tra:\": a long vowel is read short: ऊ as u"),
            "the table mended": ({"phonemes": "'u: ki m'a:tra:", "say": "[['u:]] की मात्रा"}, None),
        }
        for name, (entry, fault) in cases.items():
            with self.subTest(name):
                _, faults = self.faults({"ङ": {"phonemes": "N'@", "say": "[[N'@]]"},
                                         "ऊ की मात्रा": entry}, self.SOUNDS + [sign])
                self.assertEqual(faults, [] if fault is None else faults[:1], faults)
                if fault:
                    self.assertIn("pronunciation.json:4:", faults[0])
                    self.assertIn(fault, faults[0])
        # A voice without an entry is judged too, and named by its manifest; so is a short
        # vowel read long.
        camel = {"file": "audio/lang/all/w/c05-word", "speak": {"voice": "hi", "text": "ऊँट"}}
        hindi = {"file": "audio/lang/all/g/hin", "speak": {"voice": "hi", "text": "हिंदी!"}}
        _, faults = self.faults({"ङ": {"phonemes": "N'@", "say": "[[N'@]]"}}, self.SOUNDS + [camel, hindi])
        self.assertEqual(len(faults), 2, faults)
        self.assertIn("m.json: \"ऊँट\" (hi, audio/lang/all/w/c05-word) is read \"'unt.\"", faults[0])
        self.assertIn("m.json: \"हिंदी!\" (hi, audio/lang/all/g/hin) is read \"H'i~di\": "
                      "a short vowel is read long: ि as i~", faults[1])

    def test_each_written_vowel_keeps_its_length(self):
        cases = {  # (text, reading) -> the fault's words, or None
            ("ऊ की मात्रा", "'u ki m'a:tra:"): "a long vowel is read short: ऊ as u",
            ("ईंट", "'i:n.t."): None,
            ("इंजन", "'i~J@3n"): "a short vowel is read long: इ as i~",
            ("इंजन", "'InJ@n"): None,
            ("बिंदुओं", "b'i~dU,o~"): "a short vowel is read long: ि as i~",
            ("उल्लू", "'u:llu:"): "a short vowel is read long: उ as u:",
            ("विमान", "vIm'a:n"): None,
            ("ङ", "'Vnga:"): "its 0 written vowels are read as 1 (a:)",
        }
        for (text, reading), fault in cases.items():
            with self.subTest(text=text, reading=reading):
                got = vowels.fault(text, reading)
                if fault is None:
                    self.assertIsNone(got)
                else:
                    self.assertIn(fault, got or "")

    def test_texts_that_name_a_letter_and_the_letters_words_need_entries(self):
        texts = [("hi", "ऊ की मात्रा"), ("hi", "ऊँट"), ("hi", "आम"), ("hi", "आम पीला है"),
                 ("en-gb", "the sign of uu"), ("en-gb", "a with a nasal sound."), ("en-gb", "Choose a word!")]
        sounds = self.SOUNDS + [{"file": f"audio/lang/x/s{i}", "speak": {"voice": v, "text": t}}
                                for i, (v, t) in enumerate(texts)]
        words = {"c01": {"word": "आम"}, "c05": {"word": "ऊँट"}}
        table = {"ङ": {"phonemes": "N'@", "say": "[[N'@]]"},
                 "ऊँट": {"phonemes": "'u~t.", "say": "[['u~t.]]"}}
        _, faults = self.faults(table, sounds, words)
        self.assertEqual(sorted(f.split(": ", 1)[1] for f in faults), [
            '"a with a nasal sound." (en-gb) is a text that names a letter with no entry',
            '"the sign of uu" (en-gb) is a text that names a letter with no entry',
            '"आम" (hi) is a letter\'s word with no entry',
            '"ऊ की मात्रा" (hi) is a text that names a letter with no entry',
            '"ऊ की मात्रा" (hi, audio/lang/x/s0) is read "\'u ki m\'a:tra:": '
            "a long vowel is read short: ऊ as u"])

    def test_a_faulty_entry_names_its_line(self):
        with self.assertRaises(pronounce.TableError) as err:
            self.faults({"ङ": {"phonemes": "N'@"}, "आ": {"say": "[['a:]]"}})
        self.assertIn("pronunciation.json:4:", str(err.exception))

    def test_the_voice_speaks_what_the_table_says(self):
        job = {"kind": "speak", "recipe": {"voice": "hi", "text": "ङ", "say": "[[N'@]]"}}
        with mock.patch.object(render, "_run") as run:
            render._source(job, "out.wav", "tmp")
        self.assertEqual(run.call_args_list[0].args[0][-1], "[[N'@]]")


class SumSpeakerTest(unittest.TestCase):
    def test_a_combination_sum_is_one_speaker(self):
        import check_sounds

        def job(file, voice, pitch=None):
            recipe = {"voice": voice, "text": "x", **({"pitch": pitch} if pitch else {})}
            return {"file": file, "kind": "speak", "recipe": recipe}
        letters = [job("audio/lang/all/_cursive-letters/c10", "hi"),
                   job("audio/lang/all/_combo-chars/m00-c-0", "hi"),
                   job("audio/lang/hin/combo/combo-prompt", "hi+f3", 65)]  # the narrator's, no part
        cases = {  # the joining words' voices -> speakers heard
            "the letters' voice": ([("hi", None), ("en-gb", 55)], 1),
            "the narrator's": ([("hi+f3", 65), ("en-gb+f3", 65)], 2),
            "the letters' voice higher": ([("hi", 70), ("en-gb", None)], 2),
        }
        for name, (voices, speakers) in cases.items():
            with self.subTest(name):
                words = [job(f"audio/lang/{lang}/combo/combo-{w}", v, p)
                         for lang, (v, p) in zip(("hin", "eng"), voices) for w in ("and", "makes")]
                faults = check_sounds.sum_speakers(letters + words)
                self.assertEqual(len(faults), 0 if speakers == 1 else 1, faults)
                if faults:
                    self.assertIn(f"has {speakers} speakers", faults[0])


if __name__ == "__main__":
    unittest.main()
