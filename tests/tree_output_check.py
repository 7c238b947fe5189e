#!/usr/bin/env python3
"""tarnelo-cli --tree svg and --tree dot, read by an XML parser and by
Graphviz (when it is installed): one leaf per symbol, each with its code word,
and the SVG in the layout its size calls for.

Usage: tree_output_check.py TARNELO_CLI
"""
import json
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"

TEXTS = [
    ("abracadabra", 2), ("abracadabra", 3), ("aaabbbcccddd", 3), ("mississippi", 2),
    ("z", 2), ("abcde", 4), ("a<b>&c\"d'e", 2),
    ("".join(chr(c) for c in range(32, 127)) * 3 + "¡ñ€", 2),
    ("".join(chr(c) for c in range(32, 127)) + "e" * 50, 7),
]


def run(cli, args, text):
    done = subprocess.run([cli] + args, input=text.encode("utf-8"), capture_output=True, check=True)
    return done.stdout


def main():
    cli = sys.argv[1]
    dot = shutil.which("dot")
    failures = 0
    for text, order in TEXTS:
        where = "%r at order %d" % (text[:20], order)
        symbols = json.loads(run(cli, ["--json", "-n", str(order)], text))["symbols"]
        codes = sorted(s["code"] for s in symbols)

        root = ET.fromstring(run(cli, ["--tree", "svg", "-n", str(order)], text))
        leaves = [g for g in root.iter(SVG + "g") if g.get("class") == "hoja"]
        leaf_codes = sorted(g.findall(SVG + "text")[-1].text for g in leaves)
        if len(root.findall(SVG + "g[@class='raiz']")) != 1:
            print("%s: the SVG has no single root" % where)
            failures += 1
        if leaf_codes != codes:
            print("%s: SVG leaves %s, code words %s" % (where, leaf_codes, codes))
            failures += 1
        # A big alphabet goes left to right: the root at the left margin, the
        # leaves one a row; a small one top-down, the root at the top margin.
        box = root.find(SVG + "g[@class='raiz']/" + SVG + "rect")
        rows = [float(g.find(SVG + "rect").get("y")) for g in leaves]
        if len(symbols) > 60:
            if box.get("x") != "16" or len(set(rows)) != len(rows):
                print("%s: %d symbols not drawn left to right" % (where, len(symbols)))
                failures += 1
        elif box.get("y") != "16":
            print("%s: %d symbols not drawn top-down" % (where, len(symbols)))
            failures += 1

        source = run(cli, ["--tree", "dot", "-n", str(order)], text)
        if dot:
            drawn = subprocess.run([dot, "-Tsvg"], input=source, capture_output=True, check=True)
            graph = ET.fromstring(drawn.stdout)
            titles = [n.find(SVG + "title").text for n in graph.iter(SVG + "g")
                      if n.get("class") == "node"]
            labels = []
            for n in graph.iter(SVG + "g"):
                if n.get("class") == "node":
                    texts = [t.text for t in n.findall(SVG + "text")]
                    if len(texts) == 3:
                        labels.append(texts[2])
            if sorted(labels) != codes:
                print("%s: dot leaves %s, code words %s" % (where, sorted(labels), codes))
                failures += 1
            if len(set(titles)) != len(titles):
                print("%s: dot nodes named twice" % where)
                failures += 1
    if not dot:
        print("dot not installed: the Graphviz source was not rendered")
    print("%d texts, %d failures" % (len(TEXTS), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
