#pragma once
// Models as LoadGltf reads them, kept as binary files under the cache folder, so that a start
// reads a model back in one go instead of parsing its glTF again. A cache file starts with a
// header naming the format, the model file it was made from (its path, size and modification
// time) and the checksum of the rest. A file that fails any of these (another format, a model
// file changed since, a file cut short or damaged) is not used: the model is read from its glTF
// and cached again. What a cache file gives is exactly what LoadGltf gave when it was written.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/render/GltfModel.hpp"

namespace pt {

class ModelCache {
public:
    // Files go to folder/models/; the folder is made when the first file is written.
    explicit ModelCache(std::filesystem::path folder);

    // The cached copy of the model file source in out, or false and the reason it is not used
    // ("no cached copy" when there is none yet); out is then left empty.
    bool Read(const std::filesystem::path& source, ModelData& out, std::string& why) const;
    // The model file's size and modification time, as a copy records them.
    struct Stamp {
        uint64_t size = 0;
        int64_t time = 0;
    };
    // False when the file cannot be looked at.
    static bool StampOf(const std::filesystem::path& source, Stamp& stamp);
    // Keeps data, read from source when it had that stamp (taken before the reading, so that a
    // change made while it was read is seen next time), in a file that appears whole or not at
    // all. False with the reason when it cannot be written; the model is then simply read from
    // its glTF next time.
    bool Write(const std::filesystem::path& source, const Stamp& stamp, const ModelData& data, std::string& why) const;
    // The cache file that holds the copy of source.
    std::filesystem::path FileFor(const std::filesystem::path& source) const;

private:
    std::filesystem::path folder_;
};

// The cache folder: PAWTRAIL_CACHE_DIR when set, else $XDG_CACHE_HOME/pawtrail, else
// ~/.cache/pawtrail. Empty when there is no home folder either, and in the browser (no cache).
std::filesystem::path DefaultCacheFolder();

} // namespace pt
