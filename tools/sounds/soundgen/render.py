"""One sound job to an mp3: the recipe to a WAV, the post effects, then lame."""
import os
import shutil
import subprocess
import tempfile

from . import song, tune
from .espeak import espeak_args

RATE = 22050
BITRATE = "48"


def _run(args):
    done = subprocess.run(args, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(args[:3])} ...: {done.stderr.strip()}")


def _source(job, wav, tmp_prefix):
    recipe = job["recipe"]
    if job["kind"] == "sox":
        _run(["sox", "-n", "-r", str(RATE), "-c", "1", "-b", "16", wav] + recipe)
    elif job["kind"] == "speak":
        raw = tmp_prefix + "-voice.wav"
        # "say" is the pronunciation table's reading, where espeak-ng's own is wrong.
        _run(espeak_args(recipe["voice"], recipe.get("say", recipe["text"]),
                         recipe.get("speed", 140), recipe.get("pitch", 55), ["-w", raw]))
        _run(["sox", raw, "-r", str(RATE), "-c", "1", "-b", "16", wav])
    elif job["kind"] == "song":
        song.render(recipe, wav, RATE, tmp_prefix)
    else:
        tune.render(recipe, wav, RATE, tmp_prefix)


def make(job, assets, tmp_dir):
    """Renders one job into assets/<file>.mp3."""
    out = os.path.join(assets, job["file"] + ".mp3")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    work = tempfile.mkdtemp(dir=tmp_dir)
    try:
        prefix = os.path.join(work, "sound")
        src, final = prefix + "-src.wav", prefix + "-final.wav"
        _source(job, src, prefix)
        _run(["sox", src, final] + job["post"] + ["norm", "-1"])
        _run(["lame", "--quiet", "-m", "m", "-b", BITRATE, final, out + ".tmp"])
        os.replace(out + ".tmp", out)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return out
