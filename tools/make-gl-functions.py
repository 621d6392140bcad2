#!/usr/bin/env python3
"""Writes engine/render/GlFunctions.hpp: every GL ES 3.0 entry point of the system's GLES3/gl3.h
as a pointer the desktop build fills from the driver once a context is made (the game does not
link the GL library, so a headless run never loads it).
Usage: tools/make-gl-functions.py [/usr/include/GLES3/gl3.h]"""
import pathlib
import re
import sys

header = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "/usr/include/GLES3/gl3.h").read_text()
names = sorted(set(re.findall(r"^GL_APICALL\s+[^;]*?GL_APIENTRY\s+(gl\w+)\s*\(", header, re.M)))
if len(names) < 200:
    sys.exit(f"{sys.argv[0]}: found only {len(names)} entry points; is this gl3.h?")

out = ["#pragma once",
       "// GL ES 3.0 for the files that draw. Made by tools/make-gl-functions.py from GLES3/gl3.h: run it",
       "// again rather than editing this file.",
       "//",
       "// On the desktop the game does not link the GL library: a headless run never draws, and the",
       "// library and the dispatch layer under it would be loaded and relocated at every start for",
       "// nothing. The render surface fills these pointers from the driver once it has made a context",
       "// (pt::gl::Load), before any renderer draws. In the browser Emscripten's GL is linked as usual.",
       "#ifdef __EMSCRIPTEN__",
       "#include <GLES3/gl3.h>",
       "#else",
       "#define GL_GLES_PROTOTYPES 0",
       "#include <GLES3/gl3.h>",
       "",
       "#include <string>",
       "",
       "#define PT_GL_FUNCTIONS(X) \\"]
out += [f"    X({n}, PFN{n.upper()}PROC) \\" for n in names[:-1]]
out += [f"    X({names[-1]}, PFN{names[-1].upper()}PROC)", ""]
out += ["namespace pt::gl {",
        "",
        "#define PT_GL_DECLARE(name, type) extern type name;",
        "PT_GL_FUNCTIONS(PT_GL_DECLARE)",
        "#undef PT_GL_DECLARE",
        "",
        "// Fills every pointer through find (the driver's lookup for the current context); false, with",
        "// the names it had nothing for, when the driver lacks any.",
        "bool Load(void* (*find)(const char*), std::string& missing);",
        "",
        "} // namespace pt::gl",
        ""]
out += [f"#define {n} ::pt::gl::{n}" for n in names]
out += ["#endif", ""]
pathlib.Path(__file__).resolve().parent.parent.joinpath("engine/render/GlFunctions.hpp").write_text("\n".join(out))
print(f"engine/render/GlFunctions.hpp: {len(names)} entry points")
