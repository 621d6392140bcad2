#pragma once
// The content files a scene will read, read and parsed ahead on a few worker threads while the
// scene reader works through the ones before them. Reading a scene file names its includes and
// the templates its objects use; a worker that has parsed a file puts the files it names in line
// in turn, so the fourteen level files (and the templates they bring) are parsed side by side.
// The reader still takes every file in its own order, through Take, and a file's failure (cannot
// be read, not JSON, nesting too deep) is thrown there exactly as reading it then would have: the
// error that refuses the scene is the first one in the reader's order, with its file and place,
// and whatever else the workers had read is dropped with the scene.
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/content/JsonValue.hpp"

namespace pt {

// The text of a content file; throws ContentError naming label when it cannot be read.
std::string ReadContentFile(const std::filesystem::path& file, const std::string& label);

class PrefetchedFiles {
public:
    // folder: the content folder; files are named below it ("scenes/levels/Level03.json",
    // "templates/Kitten.json") and labelled "content/<name>" as the reader labels them. Templates
    // in `known` are read already and are not read again.
    PrefetchedFiles(std::filesystem::path folder, std::set<std::string> knownTemplates, size_t workers);
    // Drops what no worker has started, and waits for what they have.
    ~PrefetchedFiles();
    PrefetchedFiles(const PrefetchedFiles&) = delete;
    PrefetchedFiles& operator=(const PrefetchedFiles&) = delete;

    // Puts in line the files a parsed scene, included or template file names.
    void AheadOf(const std::string& name, const Json& file);
    // The file parsed: by a worker when it was read ahead (waiting for it if it is under way),
    // else read here and now. Throws what ParseJson and ReadContentFile throw.
    Json Take(const std::string& name);

    // Waits until the workers have read everything in line, and says how many files they have
    // parsed (tests).
    size_t Settle();

    // Workers for a machine of this many cores: some, not all, of a machine others share.
    static size_t WorkersFor(unsigned cores);

private:
    struct Job {
        enum { Waiting, Running, Done } state = Waiting;
        Json json;
        std::exception_ptr error;
    };
    void Work();
    // The files `file` names, below the folder; a name that is no plain path is left for the
    // reader to refuse.
    std::vector<std::string> Named(const std::string& name, const Json& file) const;
    void Queue(const std::vector<std::string>& names);  // with the lock held

    const std::filesystem::path folder_;
    const std::set<std::string> knownTemplates_;
    mutable std::mutex mutex_;
    std::condition_variable work_, done_;
    std::map<std::string, Job> jobs_;
    std::deque<std::string> line_;
    std::set<std::string> queued_;  // every file ever put in line, so none is read ahead twice
    size_t parsedAhead_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace pt
