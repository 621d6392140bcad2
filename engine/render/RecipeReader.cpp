/*
 * Reads recipe files and values, turning failures into ContentError messages that say where the
 * trouble is. ReadRecipeFile returns a file's text, and ReadRecipeValue runs the caller's reader
 * with a RecipeContext, which tracks the current field and refuses references to objects,
 * operations and assets.
 */
#include "engine/render/RecipeReader.hpp"

#include <fstream>
#include <sstream>

namespace pt {

namespace {

// Recipes hold values only; a reference to a scene object has no meaning in one.
class RecipeContext : public LoadContext {
public:
    explicit RecipeContext(std::string label) : label_(std::move(label)) {}
    [[noreturn]] void Fail(const std::string& message) override { Throw(message); }
    [[noreturn]] void Throw(const std::string& message) const {
        std::string where = field_.empty() ? "" : " field '" + field_ + "':";
        throw ContentError(label_ + ":" + where + " " + message);
    }
    bool Validating() const override { return false; }
    ObjectHandle ResolveObject(const std::string&) override { Throw("a recipe cannot refer to scene objects"); }
    Component* ResolveComponent(const std::string&, const std::function<bool(const Component&)>&, std::string_view) override {
        Throw("a recipe cannot refer to scene objects");
    }
    Component* ResolveOperation(const std::string&, std::string_view, std::string_view, const std::vector<OpArg>&,
                                const Operation*&) override {
        Throw("a recipe cannot call operations");
    }
    void CheckAsset(AssetKind, const std::string&) override { Throw("a recipe cannot name other assets"); }
    // Builds the path shown in errors: pushing "clips", "[0]" and "from" gives clips[0].from. An
    // index or a name with its own dot gets no extra one, and a leading dot is dropped at the
    // start.
    void PushField(std::string name) override {
        marks_.push_back(field_.size());
        if (!field_.empty() && name[0] != '[' && name[0] != '.') field_ += ".";
        field_ += name[0] == '.' && field_.empty() ? name.substr(1) : name;
    }
    void PopField() override {
        // Cuts the path back to its length before the matching PushField, so the calls must pair
        // up.
        field_.resize(marks_.back());
        marks_.pop_back();
    }

private:
    std::string label_;
    std::string field_;
    std::vector<size_t> marks_;
};

} // namespace

void ReadRecipeValue(const ContentValue& value, const std::string& label,
                     const std::function<void(const ContentValue&, LoadContext&)>& read) {
    RecipeContext c(label);
    read(value, c);
}

std::string ReadRecipeFile(const std::filesystem::path& file) {
    // Binary mode hands over the bytes unchanged, line endings included.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string() + ": cannot be read (is the name right?)");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace pt
