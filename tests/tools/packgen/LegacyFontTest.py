"""The legacy Hindi font draws an encoded text exactly as the Unicode text
shapes with Noto Sans Devanagari, without any layout rules of its own."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.environ["PACKGEN_DIR"])
import legacyfont  # noqa: E402
import shaping  # noqa: E402

TEXTS = ["क्या आप निश्चित हैं?", "किसी बड़े से मदद माँगें", "आगे %divisor% से", "क्षत्रिय ज्ञान अंगूर अः ड़"]


class LegacyFontTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="legacy-font-")
        cls.mapping = legacyfont.Mapping(TEXTS)
        cls.path = os.path.join(cls.dir, "legacy.ttf")
        legacyfont.build_font(cls.mapping, cls.path)
        cls.font = shaping.Font(cls.path)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def test_encoded_text_holds_no_unicode_devanagari_and_keeps_ascii(self):
        for text in TEXTS:
            encoded = self.mapping.encode(text)
            self.assertFalse(any("\u0900" <= c <= "\u097f" for c in encoded), encoded)
        self.assertIn("%divisor%", self.mapping.encode(TEXTS[2]))

    def test_encoded_text_draws_like_the_shaped_source(self):
        deva = shaping.font("deva")
        for text in TEXTS:
            with self.subTest(text=text):
                glyphs, advance = self.font.shape(self.mapping.encode(text.replace("%divisor%", "7")))
                _, want_advance = deva.shape(text.replace("%divisor%", "7"))
                self.assertEqual(advance, want_advance)
                self.assertNotIn(".notdef", [g.name for g in glyphs])
                self.assertEqual(self.font.ink_box(self.mapping.encode(text.replace("%divisor%", "7"))),
                                 deva.ink_box(text.replace("%divisor%", "7")))

    def test_font_has_no_layout_tables(self):
        for table in ("GSUB", "GPOS", "GDEF"):
            self.assertNotIn(table, self.font.tt)


if __name__ == "__main__":
    unittest.main()
