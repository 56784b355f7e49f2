"""JSON loading that remembers the source line of every object, so that a bad
manifest can be reported as file:line."""
import json
import json.decoder
import json.scanner


class LDict(dict):
    """A JSON object with the line on which it starts."""

    line = 0


class SourceError(Exception):
    """A fault in a pack source file, reported as file:line: message."""

    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: {message}")
        self.path = path
        self.line = line


def _line_of(text, pos):
    return text.count("\n", 0, pos) + 1


class _Decoder(json.JSONDecoder):
    def __init__(self):
        super().__init__(object_pairs_hook=None)
        base_parse_object = self.parse_object

        def parse_object(s_and_end, *args):
            text, end = s_and_end
            obj, new_end = base_parse_object(s_and_end, *args)
            ldict = LDict(obj)
            ldict.line = _line_of(text, end - 1)
            return ldict, new_end

        self.parse_object = parse_object
        # The C scanner ignores parse_object; the Python one honours it.
        self.scan_once = json.scanner.py_make_scanner(self)


def load(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    try:
        return _Decoder().decode(text)
    except json.JSONDecodeError as e:
        raise SourceError(path, e.lineno, f"malformed JSON: {e.msg}") from None
