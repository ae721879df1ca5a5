#!/usr/bin/env python3
"""The benchmarks' table: the whole-process figures of whole_process.sh and
the micro-benchmarks' JSON, each against what it is compared with and the
goal it should meet on the benchmark machine. Prints Markdown.

Usage: report.py RESULTS.txt [MICRO.json]
"""
import json
import sys

FRAME_MS = 1000 / 60  # one frame at 60 Hz


def main():
    whole = dict(line.strip().split("=", 1) for line in open(sys.argv[1]) if "=" in line)
    refused = {"%s=%s" % kv for kv in whole.items() if kv[1] == "refused"}
    whole = {k: float(v) for k, v in whole.items() if v != "refused"}
    micro = {}
    if len(sys.argv) > 2 and sys.argv[2]:
        for b in json.load(open(sys.argv[2]))["benchmarks"]:
            if b.get("run_type", "iteration") == "iteration":
                scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[b["time_unit"]]
                micro[b["name"]] = b["real_time"] * scale  # ms

    rows = []

    def row(what, value, unit, against="", goal=None, ok=None):
        shown = ("%.4f" % value if value < 0.01 else "%.3f" % value if value < 1 else "%.1f" % value)
        mark = "" if goal is None else (" yes" if ok else " **no**")
        rows.append("| %s | %s %s | %s | %s%s |" % (what, shown, unit, against, goal or "", mark))

    def frame(name, what, goal=None, limit=None):
        if name not in micro:
            return
        ms = micro[name]
        row(what, ms, "ms", "%.2f%% of a 60 Hz frame" % (100 * ms / FRAME_MS), goal, limit is None or ms < limit)

    frame("BM_ScanOutRgb", "one scan-out of the screen to RGB", "< 0.1 ms", 0.1)
    frame("BM_ScanOutIndices", "one scan-out of the screen to colour indices", "< 0.1 ms", 0.1)
    frame("BM_LoopPassLargestBox/0", "one pass of the main loop, largest box, dotted", "< 0.01 ms", 0.01)
    frame("BM_LoopPassLargestBox/1", "one pass of the main loop, largest box, solid", "< 0.01 ms", 0.01)
    frame("BM_PrintLine", "one status line of text")
    frame("BM_AutoCutScan/0", "F8: scan and cut a run of 127 columns ending at column 319")
    frame("BM_AutoCutScan/1", "F8: scan the whole page, run too wide, refused")
    if "BM_DecodePcx" in micro:
        ms = micro["BM_DecodePcx"]
        against = "%.2f%% of a frame" % (100 * ms / FRAME_MS)
        if "pcxtoppm_ms" in whole:
            against += "; pcxtoppm takes %.0fx as long (whole process)" % (whole["pcxtoppm_ms"] / ms)
        row("decoding a 320 x 240 PCX picture (in the program)", ms, "ms", against)
    if "BM_DecodePng" in micro:
        ms = micro["BM_DecodePng"]
        against = "%.2f%% of a frame" % (100 * ms / FRAME_MS)
        if "BM_DecodePcx" in micro:
            against += "; %.0fx the PCX's time" % (ms / micro["BM_DecodePcx"])
        row("decoding the same picture as an RGBA PNG, colours numbered (in the program)", ms, "ms", against)
    for name, what in (("BM_BuildFontFile", "building a font file of 256 records of 64 x 64"),
                       ("BM_ParseFontFile", "parsing that font file"),
                       ("BM_SaveFontFile", "saving it to disk (written aside, flushed, renamed)"),
                       ("BM_LoadFontFile", "loading it from disk into the glyph table")):
        if name in micro:
            row(what, micro[name], "ms", "%.1f%% of a frame" % (100 * micro[name] / FRAME_MS))

    w = whole
    if "headless_start_ms" in w:
        row("start-up headless (a script of `key Esc`, whole process)", w["headless_start_ms"], "ms", "",
            "< 10 ms", w["headless_start_ms"] < 10)
        row("peak memory headless", w["headless_peak_mb"], "MB", "", "< 10 MB", w["headless_peak_mb"] < 10)
    if "dosbox_start_ratio_median" in w:
        def ratios(name):
            return "ratio min %.3f, median %.3f, max %.3f" % tuple(w["dosbox_%s_%s" % (name, k)]
                                                                 for k in ("min", "median", "max"))

        def against(what, ours, theirs, unit, name, goal, limit):
            row(what, w["dosbox_%s_median" % ours], unit,
                "DOSBox %s %s; %s" % (("%.3f" % w["dosbox_%s_median" % theirs]).rstrip("0").rstrip("."), unit,
                                      ratios(name)),
                goal or None, w["dosbox_%s_median" % name] <= limit)

        against("start-up to the first frame in the window (Xvfb, process start to first non-black pixel)",
                "ours_start", "their_start", "ms", "start_ratio", "ratio <= 0.7", 0.7)
        against("CPU while idle in the window, program", "ours_idle", "their_idle", "% of one core", "idle_ratio",
                "ratio < 0.04", 0.04)
        against("CPU while the pointer moves, 100 moves a second, program + X server, --scale 3", "ours_moving",
                "their_moving", "% of one core", "moving_ratio", "ratio <= 0.5", 0.5)
        against("peak memory in the window (idle, then the pointer moving)", "ours_peak", "their_peak", "MB",
                "peak_ratio", "", 99)
        row("CPU while the pointer moves, program + X server, --scale 5 against --scale 1",
            w["dosbox_scale5_median"], "% of one core",
            "--scale 1: %.3f %%; %s" % (w["dosbox_scale1_median"], ratios("scale_ratio")), "ratio <= 1.3",
            w["dosbox_scale_ratio_median"] <= 1.3)
    if "dosbox_idle_main_median" in w:
        def spread(name):
            return "min %s, median %s, max %s" % tuple(("%.3f" % w["dosbox_%s_%s" % (name, k)]).rstrip("0").rstrip(".")
                                                       for k in ("min", "median", "max"))
        for name, where in (("idle_main", "in the main loop"), ("idle_help", "on the help screen"),
                            ("idle_prompt", "at the F2 prompt")):
            row("system calls in 5 s, idle in the window %s (strace -c)" % where, w["dosbox_%s_median" % name],
                "calls", spread(name), "at most 10", w["dosbox_%s_max" % name] <= 10)
        row("CPU time over 20 s, idle in the window", w["dosbox_idle_cpu_median"], "ms", spread("idle_cpu"),
            "none measurable (< 1 ms)", w["dosbox_idle_cpu_max"] < 1)
        row("the first pointer move after a minute of idle, until the window shows it", w["dosbox_idle_latency_median"],
            "ms", spread("idle_latency") + "; a frame is 16.7 ms", "by the next frame (< 2 frames)",
            w["dosbox_idle_latency_max"] < 2 * FRAME_MS)
    if "c_header_median" in w:
        def hyper(name):
            return "min %.1f, median %.1f, max %.1f ms" % tuple(w["%s_%s" % (name, k)] for k in ("min", "median", "max"))

        def ratios(a, b):
            return "ratio min %.3f, median %.3f, max %.3f" % tuple(w["%s_%s" % (a, k)] / w["%s_%s" % (b, k)]
                                                                 for k in ("min", "median", "max"))
        ratio = w["c_header_median"] / w["xxd_median"]
        row("`export --format c` of 256 glyphs of 127 x 127 (whole process)", w["c_header_median"], "ms",
            "`xxd -i` of the same .fnt: %s; %s" % (hyper("xxd"), ratios("c_header", "xxd")), "ratio <= 0.5",
            ratio <= 0.5)
        for export, peer, what in (("bmfont", "pillow_page", "the BMFont page"), ("render", "pillow_render", "`render`")):
            sizes = [k[len(export) + 1:-len("_median")] for k in w if k.startswith(export + "_") and k.endswith("_median")]
            if not sizes:
                continue
            worst = max(sizes, key=lambda t: w["%s_%s_median" % (export, t)] / w["%s_%s_median" % (peer, t)])
            r = w["%s_%s_median" % (export, worst)] / w["%s_%s_median" % (peer, worst)]
            row("%s against Pillow, the same pixels, at every size of the grid (whole process)" % what,
                w["%s_%s_median" % (export, worst)], "ms",
                "at its worst, %s glyphs of %s: Pillow %s; %s" % (tuple(worst.split("_")) + (
                    hyper("%s_%s" % (peer, worst)), ratios("%s_%s" % (export, worst), "%s_%s" % (peer, worst)))),
                "ratio <= 0.2 at every size", r <= 0.2)
    for kind in ("pcx", "png"):
        key = "cut_%s_peak_mb" % kind
        if key in w or ("%s=refused" % key) in refused:
            theirs = w.get("numpy_cut_%s_peak_mb" % kind, 0)
            if key not in w:
                row("`cut` of the 32767 x 4096 sheet as %s: peak memory" % kind.upper(), 0, "MB", "refused",
                    "at most 1/6 of numpy's", False)
                continue
            ratio = w[key] / theirs if theirs else 0
            row("`cut` of the 32767 x 4096 sheet as %s: peak memory" % kind.upper(), w[key], "MB",
                "the numpy script on the same file: %.1f MB, %.3fx; time %.0f ms against numpy's %.0f ms" % (
                    theirs, ratio, w.get("cut_%s_median" % kind, 0), w.get("numpy_cut_%s_median" % kind, 0)),
                "at most 1/6 of numpy's", ratio <= 1 / 6)
    if "demo_ms" in w:
        row("`make demo`: the alphabet cut, %d glyphs (whole process)" % w["demo_glyphs"], w["demo_ms"], "ms",
            "the Pillow script (%d glyphs, the same file) takes %.1fx as long" % (w["pillow_glyphs"],
                                                                                  w["pillow_ms"] / w["demo_ms"]),
            "< 50 ms", w["demo_ms"] < 50)
        row("peak memory of the demo", w["demo_peak_mb"], "MB", "", "< 10 MB", w["demo_peak_mb"] < 10)
        row("the Pillow script cutting the same alphabet", w["pillow_ms"], "ms", "")
    if "import_ms" in w:
        row("importing the 320 x 240 picture headless (F2, then Esc; whole process)", w["import_ms"], "ms",
            "pcxtoppm, decoding alone, takes %.2fx as long" % (w["pcxtoppm_ms"] / w["import_ms"]))
        row("`pcxtoppm` decoding the same picture (whole process)", w["pcxtoppm_ms"], "ms", "")
    if "import_png_ms" in w:
        row("importing the same picture as an RGBA PNG headless (F2, then Esc; whole process)", w["import_png_ms"],
            "ms", "%.2fx the PCX import's time" % (w["import_png_ms"] / w["import_ms"]))

    for size, goal in (("320x200", None), ("32767x4096", 1 / 3)):
        key = "cut_" + size
        if key + "_ms" in w:
            ratio = w[key + "_ms"] / w[key + "_numpy_ms"]
            row("`glyphster-fnt cut` of a %s sheet (whole process)" % size.replace("x", " x "), w[key + "_ms"], "ms",
                "the numpy script (the same file) takes %.0f ms: %.2fx its time" % (w[key + "_numpy_ms"], ratio),
                None if goal is None else "at most 1/3 of numpy's", goal is None or ratio <= goal)
    if "pngtail_ms" in w:
        ratio = w["pngtail_ms"] / w["pngtail_plain_ms"]
        row("`glyphster-fnt cut` of a 40 x 20 PNG (3 MB) whose stream carries 3 GiB of zeros after its rows"
            " (whole process)", w["pngtail_ms"], "ms",
            "the same PNG without them takes %.1f ms: %.1fx its time" % (w["pngtail_plain_ms"], ratio),
            "at most 10x", ratio <= 10)
    if "sheet_ms" in w:
        ratio = w["sheet_pillow_ms"] / w["sheet_ms"]
        row("PNG export of 256 glyphs of 64 x 64 (whole process)", w["sheet_ms"], "ms",
            "the Pillow script drawing the same sheet takes %.0f ms, %.1fx as long" % (w["sheet_pillow_ms"], ratio),
            "Pillow 3x as long at least", ratio >= 3)
    if "script2_peak_mb" in w:
        ratio = w["script160k_peak_mb"] / w["script2_peak_mb"]
        row("peak memory, a headless script of 160,000 lines", w["script160k_peak_mb"], "MB",
            "%.2fx that of a 2-line script (%.1f MB)" % (ratio, w["script2_peak_mb"]), "within 25%", ratio <= 1.25)
        row("peak memory, 5,000 lines of `key F6 100000` (70 KB)", w["scriptf6_peak_mb"], "MB",
            "%.2fx that of a 2-line script" % (w["scriptf6_peak_mb"] / w["script2_peak_mb"]), "within 25%",
            w["scriptf6_peak_mb"] / w["script2_peak_mb"] <= 1.25)

    if "ttf_export_ms" in w:
        ratio = w["fontforge_ttf_ms"] / w["ttf_export_ms"]
        row("`glyphster-fnt export --format ttf`: 95 glyphs of 12 x 16 (whole process)", w["ttf_export_ms"], "ms",
            "FontForge drawing the same squares and removing overlaps takes %.0fx as long" % ratio,
            "FontForge >= 20x", ratio >= 20)
        row("FontForge: one square a pixel, overlaps removed, generated (whole process)", w["fontforge_ttf_ms"], "ms",
            "")
    if "web_first_frame_ms" in w:
        native = (", the window's first frame %.0f ms" % w["dosbox_ours_start_median"]
                  if "dosbox_ours_start_median" in w else "")
        row("browser build: first frame drawn after navigation (headless Chromium, served locally)",
            w["web_first_frame_ms"], "ms", "median of 7 fresh browsers" + native, "<= 150 ms",
            w["web_first_frame_ms"] <= 150)
        ratio = w["web_idle_cpu"] / max(w["blank_idle_cpu"], 0.001)
        native = (", the idle window %.3f %%" % w["dosbox_ours_idle_median"] if "dosbox_ours_idle_median" in w else "")
        row("browser build: CPU of the whole browser with the editor idle", w["web_idle_cpu"], "% of one core",
            "about:blank %.3f %%: ratio %.2f%s" % (w["blank_idle_cpu"], ratio, native), "ratio <= 1.2", ratio <= 1.2)
        total = w["web_editor_gzip_kb"] + w["web_exports_gzip_kb"]
        row("browser build: gzipped transfer, editor and exports", total, "KB",
            "editor %.0f KB (loaded first), glyphster-fnt %.0f KB (at the first export); the native programs "
            "stripped and gzipped: %.0f KB and %.0f KB" % (w["web_editor_gzip_kb"], w["web_exports_gzip_kb"],
                                                           w["native_gzip_kb"], w["native_fnt_gzip_kb"]),
            "<= 400 KB", total <= 400)
    print("| what | figure | compared | goal met |")
    print("|---|---|---|---|")
    print("\n".join(rows))
    grid(whole, refused)


def grid(w, refused):
    """How each export's cost grows: time and peak memory of every format at
    16, 64 and 256 glyphs of 8, 32 and 127 pixels square."""
    sizes = [(g, s) for g in (16, 64, 256) for s in (8, 32, 127)]
    formats = []
    for key in list(w) + [r.split("=")[0] for r in refused]:
        if key.startswith("grid_") and key.endswith("_ms"):
            f = key.split("_")[1]
            if f not in formats:
                formats.append(f)
    if not formats:
        return
    print()
    print("| format | " + " | ".join("%d of %d px" % (g, s) for g, s in sizes) + " |")
    print("|---|" + "---|" * len(sizes))
    for f in formats:
        cells = []
        for g, s in sizes:
            key = "grid_%s_%d_%d" % (f, g, s)
            if key + "_ms" in w:
                cells.append("%.1f ms, %.1f MB" % (w[key + "_ms"], w.get(key + "_mb", 0)))
            else:
                cells.append("refused" if "%s_ms=refused" % key in refused else "")
        print("| %s | %s |" % (f, " | ".join(cells)))
    print()
    print("| at every size | " + " | ".join("%d of %d px" % (g, s) for g, s in sizes) + " |")
    print("|---|" + "---|" * len(sizes))
    for export, peer, what in (("bmfont", "pillow_page", "BMFont page / Pillow"),
                               ("render", "pillow_render", "render / Pillow")):
        cells = []
        for g, s in sizes:
            t = "%d_%d" % (g, s)
            if "%s_%s_median" % (export, t) in w:
                cells.append("%.3f" % (w["%s_%s_median" % (export, t)] / w["%s_%s_median" % (peer, t)]))
            else:
                cells.append("")
        print("| %s | %s |" % (what, " | ".join(cells)))


if __name__ == "__main__":
    main()
