#pragma once
// One value of a content file (a scene, a template, an asset recipe), whatever the file's format:
// null, a bool, a whole number, a number, a string, a list or a record of named values. Field
// tables read their values through this view, so no component and no service below engine/content
// sees the parser behind it. A view is cheap to copy and lives as long as the parsed document.
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pt {

// A content file that cannot be used: the message names the file, the place and the field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ValueKind { Null, Bool, Whole, Number, String, List, Record };

class ContentValue;

// How a view reaches the nodes of one parser's tree (engine/content implements it).
class ValueAccess {
public:
    virtual ~ValueAccess() = default;
    virtual ValueKind Kind(const void* node) const = 0;
    virtual bool Bool(const void* node) const = 0;
    // A whole number past the range of long long reads as the nearest end of it (it fits nothing
    // smaller either); Number gives its value.
    virtual long long Whole(const void* node) const = 0;
    virtual double Number(const void* node) const = 0;  // whole numbers too
    virtual std::string String(const void* node) const = 0;
    virtual size_t Size(const void* node) const = 0;     // entries of a list or a record
    virtual const void* At(const void* node, size_t i) const = 0;
    virtual const void* Find(const void* node, std::string_view key) const = 0;  // null when absent
    virtual void Members(const void* node, const std::function<void(const std::string&, const void*)>& fn) const = 0;
    virtual std::string Text(const void* node) const = 0;  // the value as the file's format writes it
};

class ContentValue {
public:
    ContentValue(const void* node, const ValueAccess* access) : node_(node), access_(access) {}

    ValueKind kind() const { return access_->Kind(node_); }
    bool IsNull() const { return kind() == ValueKind::Null; }
    bool IsBool() const { return kind() == ValueKind::Bool; }
    bool IsWhole() const { return kind() == ValueKind::Whole; }
    bool IsNumber() const { return kind() == ValueKind::Whole || kind() == ValueKind::Number; }
    bool IsString() const { return kind() == ValueKind::String; }
    bool IsList() const { return kind() == ValueKind::List; }
    bool IsRecord() const { return kind() == ValueKind::Record; }

    bool AsBool() const { return access_->Bool(node_); }
    long long AsWhole() const { return access_->Whole(node_); }
    double AsNumber() const { return access_->Number(node_); }
    std::string AsString() const { return access_->String(node_); }
    // The value written out as in the file, for messages ("3000000000", "1e+39").
    std::string Text() const { return access_->Text(node_); }

    size_t size() const { return access_->Size(node_); }
    ContentValue operator[](size_t i) const { return {access_->At(node_, i), access_}; }
    bool Has(std::string_view key) const { return IsRecord() && access_->Find(node_, key) != nullptr; }
    // The member key of a record; call only after Has(key).
    ContentValue operator[](std::string_view key) const { return {access_->Find(node_, key), access_}; }
    // Every member of a record, in the file's order.
    void ForEach(const std::function<void(const std::string& key, const ContentValue& value)>& fn) const {
        access_->Members(node_, [&](const std::string& k, const void* n) { fn(k, ContentValue(n, access_)); });
    }

private:
    const void* node_;
    const ValueAccess* access_;
};

// "a bool", "a list" ...: the kind of a value, for messages.
const char* KindName(const ContentValue& v);

// A parsed content file, owning the tree its views point into.
class ContentDocument {
public:
    virtual ~ContentDocument() = default;
    virtual ContentValue root() const = 0;
};

// Parses the text of a content file; a malformed one throws ContentError naming label, the line and
// the column. Implemented by engine/content, the one place that knows the file format.
std::unique_ptr<ContentDocument> ParseContent(std::string_view text, const std::string& label);
// A document holding a single string (a material named by its colour, "#ff8800").
std::unique_ptr<ContentDocument> ContentString(const std::string& text);

} // namespace pt
