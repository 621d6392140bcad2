#pragma once
// The executable's loops: headless at a fixed frame time, or a window (when the renderer is there).
#include "engine/app/CommandLine.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {

// Runs the game as the command line says; returns the process exit code
// (0 ok, 2 bad flags or settings, 3 a content error).
int RunApp(const CommandLine& cl);

// The windowed game (a resizable window with vsync) and the offscreen screenshot run; both
// return the process exit code (4: no window, no GL ES 3.0 context or the picture not written).
int RunWindowed(const CommandLine& cl);
int RunScreenshot(const CommandLine& cl);

// Makes a world with the content library and the store of the command line, with every --set
// written. On error returns nullptr and a message.
std::unique_ptr<Scene> MakeWorld(const CommandLine& cl, bool headless, std::string& error);
// What a run on the desktop starts with: the screen size --size asks for (1280x720 unless it
// says) and the world of MakeWorld. Null, after saying why on stderr, when either is wrong.
std::unique_ptr<Scene> StartWorld(const CommandLine& cl, bool headless, int& width, int& height);

// Prints every component type with its content fields and operations.
void PrintComponentTables(const ComponentRegistry& registry);

// Reads every scene and template of the command line's content folder and prints every error on
// stderr; returns 0 when there is none, else 3.
int CheckContent(const CommandLine& cl);

// The store as one JSON object {"key": value, ...}, sorted by key.
std::string StoreJson(IntStore& store);

} // namespace pt
