/*
 * Worker threads read and parse content files before the scene reader asks for them, and each
 * parsed file adds the files it names to the line. AheadOf starts the chain, Work runs it, and
 * Take hands a result, or its stored exception, to the reader and forgets the job. The mutex
 * guards the jobs, the line and the set of queued names, and is released while a file is read and
 * parsed. With no workers, Take reads every file itself.
 */
#include "engine/content/PrefetchedFiles.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/content/ContentLibrary.hpp"

namespace pt {

namespace {

// A scene reads at most kMaxIncludes files and some templates; past this nothing more is read
// ahead (the reader, reading them itself, refuses a scene past its limits as ever).
constexpr size_t kMaxAhead = 2 * kMaxIncludes;

bool PlainInclude(const std::string& rel) { return !rel.empty() && rel[0] != '/' && rel.find("..") == std::string::npos; }
bool PlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

} // namespace

std::string ReadContentFile(const std::filesystem::path& file, const std::string& label) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(label + ": cannot be read (missing file?)");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// One core is left free and four workers are the most: 1 core gives 0, 4 give 3, 16 give 4. A
// count of 0 gives 0 instead of wrapping round.
size_t PrefetchedFiles::WorkersFor(unsigned cores) { return std::clamp<size_t>(cores > 1 ? cores - 1 : 0, 0, 4); }

PrefetchedFiles::PrefetchedFiles(std::filesystem::path folder, std::set<std::string> knownTemplates, size_t workers)
    : folder_(std::move(folder)), knownTemplates_(std::move(knownTemplates)) {
    // Threads started before a failure stay in workers_, and since the exception ends here the
    // destructor still runs and joins them.
    try {
        for (size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // Fewer workers, or none: Take reads whatever no worker has started.
    }
}

PrefetchedFiles::~PrefetchedFiles() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        line_.clear();
    }
    // The lock is released by now: a worker in the middle of a file needs it to store its result
    // before it can see stopping_ and end.
    work_.notify_all();
    for (auto& t : workers_) t.join();
}

std::vector<std::string> PrefetchedFiles::Named(const std::string& name, const Json& file) const {
    std::vector<std::string> names;
    auto walk = [&](auto& self, const Json& o) -> void {
        if (!o.is_object()) return;
        if (auto it = o.find("include"); it != o.end() && it->is_string() && PlainInclude(it->get_ref<const std::string&>()))
            names.push_back(it->get<std::string>());
        if (auto it = o.find("template"); it != o.end() && it->is_string()) {
            const std::string& t = it->get_ref<const std::string&>();
            if (PlainName(t) && !knownTemplates_.count(t)) names.push_back("templates/" + t + ".json");
        }
        if (auto it = o.find("children"); it != o.end() && it->is_array())
            for (const Json& c : *it) self(self, c);
    };
    // A template file is itself one object, while a scene or included file keeps its objects in an
    // array.
    if (name.rfind("templates/", 0) == 0) {
        walk(walk, file);
    } else if (file.is_object()) {
        if (auto it = file.find("objects"); it != file.end() && it->is_array())
            for (const Json& o : *it) walk(walk, o);
        if (auto it = file.find("recordsOf"); it != file.end() && it->is_string() && PlainName(it->get_ref<const std::string&>()))
            names.push_back("scenes/" + it->get<std::string>() + ".json");
    }
    return names;
}

void PrefetchedFiles::Queue(const std::vector<std::string>& names) {
    bool more = false;
    for (const std::string& n : names) {
        // At the cap the name is not entered in queued_ either, and Take reads that file itself.
        if (queued_.size() >= kMaxAhead || !queued_.insert(n).second) continue;
        jobs_[n];
        line_.push_back(n);
        more = true;
    }
    if (more) work_.notify_all();
}

void PrefetchedFiles::AheadOf(const std::string& name, const Json& file) {
    if (workers_.empty()) return;
    std::vector<std::string> names = Named(name, file);
    std::lock_guard lock(mutex_);
    Queue(names);
}

void PrefetchedFiles::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stopping_ || !line_.empty(); });
        if (stopping_) return;
        const std::string name = line_.front();
        line_.pop_front();
        Job& job = jobs_[name];  // a map's elements stay where they are
        job.state = Job::Running;
        // The job stays valid without the lock, because Take erases a job only while it is waiting
        // or once it is done.
        lock.unlock();
        Json json;
        std::exception_ptr error;
        std::vector<std::string> names;
        try {
            json = ParseJson(ReadContentFile(folder_ / name, "content/" + name), "content/" + name);
            names = Named(name, json);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        job.json = std::move(json);
        job.error = error;
        job.state = Job::Done;
        ++parsedAhead_;
        // Queued under the same lock that marks the job done, so Settle cannot see an empty line
        // between a file and the files it names.
        Queue(names);
        done_.notify_all();
    }
}

Json PrefetchedFiles::Take(const std::string& name) {
    {
        std::unique_lock lock(mutex_);
        auto it = jobs_.find(name);
        if (it != jobs_.end() && it->second.state != Job::Waiting) {
            done_.wait(lock, [&] { return it->second.state == Job::Done; });
            // The worker has already queued what this file names, so this path needs no AheadOf.
            Json json = std::move(it->second.json);
            std::exception_ptr error = it->second.error;
            jobs_.erase(it);
            if (error) std::rethrow_exception(error);
            return json;
        }
        // Not started yet: read here rather than wait behind the line.
        if (it != jobs_.end()) {
            // The name must leave line_ along with jobs_, or a worker would create the job anew
            // and read the file a second time.
            if (auto l = std::find(line_.begin(), line_.end(), name); l != line_.end()) line_.erase(l);
            jobs_.erase(it);
        }
    }
    Json json = ParseJson(ReadContentFile(folder_ / name, "content/" + name), "content/" + name);
    AheadOf(name, json);
    return json;
}

size_t PrefetchedFiles::Settle() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] {
        if (workers_.empty() || !line_.empty()) return workers_.empty();
        for (auto& [name, job] : jobs_)
            if (job.state == Job::Running) return false;
        return true;
    });
    // Files that failed to read or parse are counted too.
    return parsedAhead_;
}

} // namespace pt
