"""Stroke files of the tracing modules: centre lines of the letters' glyphs and clean shapes."""
