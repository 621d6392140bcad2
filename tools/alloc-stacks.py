#!/usr/bin/env python3
"""Names and counts the allocation stacks a level benchmark wrote with PT_ALLOC_TRACE=N: each
distinct stack (its first DEPTH frames in the benchmark program, named by addr2line) once, with
how many allocations took it, most first; frames in shared libraries (the GL driver) are named
by the library. The benchmark must be a build with symbols for the names to mean much.
Usage: PT_ALLOC_TRACE=240 build/release/bench/LevelDraw 2>trace.txt
       tools/alloc-stacks.py build/release/bench/LevelDraw trace.txt [DEPTH]"""
import collections
import re
import subprocess
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    program, trace = sys.argv[1], sys.argv[2]
    depth = int(sys.argv[3]) if len(sys.argv) > 3 else 6
    name = program.split('/')[-1]
    stacks, current = [], None
    # backtrace_symbols_fd lines: "path(symbol+0xoffset)[0xaddress]"
    frame = re.compile(r'^(?P<path>[^(]*)\((?P<sym>[^)+]*)\+0x(?P<off>[0-9a-f]+)\)')
    for line in open(trace, errors='replace'):
        if line.startswith('-- allocation'):
            current = []
            stacks.append(current)
            continue
        if line.startswith('=='):
            current = None
            continue
        m = frame.match(line)
        if current is None or not m or m['sym'].startswith('_Znw'):
            continue
        if m['path'].endswith(name) and not m['sym']:
            current.append(('own', m['off']))
        else:
            current.append(('lib', m['path'].split('/')[-1] + (' ' + m['sym'] if m['sym'] else '')))
    own = sorted({f for s in stacks for kind, f in s[:depth] if kind == 'own'})
    named = {}
    if own:
        out = subprocess.run(['addr2line', '-f', '-C', '-e', program] + ['0x' + a for a in own], capture_output=True,
                             text=True, check=False).stdout.split('\n')
        for i, a in enumerate(own):
            named[a] = f"{out[2 * i][:120]} [{out[2 * i + 1].split('/')[-1]}]"
    count = collections.Counter()
    for s in stacks:
        count[tuple(named[f] if kind == 'own' else f for kind, f in s[:depth])] += 1
    for stack, n in count.most_common():
        print(n)
        for f in stack:
            print('   ', f)


if __name__ == '__main__':
    main()
