// Every pack of art copied into content/ is credited where a player can read it: each folder that
// holds a licence file is named on a line of credits.txt, and that line shows in the settings
// panel's credits with its pack, author and licence, the licence the one its file gives. A pack
// added without its line fails here, and so does a line naming a folder that is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.hpp"
#include "engine/ui/Text.hpp"
#include "game/menus/SettingsPanel.hpp"
#include "support/World.hpp"

namespace pt::test {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A licence file as packs name theirs: LICENSE, LICENCE or COPYING, with any ending and case.
bool IsLicence(const fs::path& file) {
    const std::string name = Lower(file.filename().string());
    return name.rfind("license", 0) == 0 || name.rfind("licence", 0) == 0 || name.rfind("copying", 0) == 0;
}

// The folders of content/ (relative, '/' between parts) with their licence file's text.
std::map<std::string, std::string> LicensedFolders(const fs::path& content) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(content))
        if (entry.is_regular_file() && IsLicence(entry.path()))
            out[fs::relative(entry.path().parent_path(), content).generic_string()] += ReadAll(entry.path());
    return out;
}

struct CreditLine {
    int number;
    std::string what, pack, author, licence;
    std::vector<std::string> folders;
};

std::vector<CreditLine> ReadCredits(const fs::path& file) {
    std::vector<CreditLine> out;
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> parts;
        std::stringstream fields(line);
        for (std::string part; std::getline(fields, part, '|');) parts.push_back(Trim(part));
        if (line.back() == '|') parts.emplace_back();
        EXPECT_EQ(parts.size(), 5u) << "credits.txt:" << number << ": " << line;
        if (parts.size() != 5) continue;
        CreditLine c{number, parts[0], parts[1], parts[2], parts[3], {}};
        std::stringstream folders(parts[4]);
        for (std::string f; folders >> f;) c.folders.push_back(f);
        out.push_back(c);
    }
    return out;
}

// What a licence file says of its licence, in the words a credits line uses.
bool FileGrants(const std::string& text, const std::string& licence) {
    const std::string t = Lower(text), l = Lower(licence);
    if (l.rfind("cc0", 0) == 0) return t.find("cc0") != std::string::npos || t.find("publicdomain/zero") != std::string::npos;
    if (l == "cc by 3.0") return t.find("cc by 3.0") != std::string::npos || t.find("cc-by-3.0") != std::string::npos;
    return t.find(l) != std::string::npos;
}

TEST(Credits, EveryLicensedFolderOfTheContentIsCreditedOnScreen) {
    const fs::path content = ContentLibrary::DefaultFolder();
    const std::map<std::string, std::string> licensed = LicensedFolders(content);
    ASSERT_FALSE(licensed.empty());
    const std::vector<CreditLine> credits = ReadCredits(content / "credits.txt");

    World w;
    w.Load("MainMenu");
    auto* panel = w->Find("SettingsCanvas")->Get<SettingsPanel>();
    ASSERT_TRUE(panel && panel->CreditsText);
    const std::string shown = panel->CreditsText->text;

    std::set<std::string> credited;
    for (const CreditLine& c : credits) {
        const std::string line = c.what + ": " + c.pack + " by " + c.author + ", " + c.licence;
        EXPECT_NE(shown.find(line), std::string::npos) << "credits.txt:" << c.number << " is not shown as '" << line << "'";
        for (const std::string& folder : c.folders) {
            EXPECT_TRUE(credited.insert(folder).second) << folder << " is named on two lines of credits.txt";
            auto it = licensed.find(folder);
            if (it == licensed.end()) {
                ADD_FAILURE() << "credits.txt:" << c.number << " names " << folder << ", which is not a folder of content/ with a licence file";
                continue;
            }
            EXPECT_TRUE(FileGrants(it->second, c.licence))
                << "credits.txt:" << c.number << " says " << c.licence << ", the licence file of " << folder << " does not";
        }
    }
    for (const auto& [folder, text] : licensed)
        EXPECT_TRUE(credited.count(folder)) << "content/" << folder << " holds a licence file but no line of credits.txt names it";
    w.ExpectNoErrors();
}

// The check itself, on a small content folder: a pack copied in without its line is found, and so
// is a line whose licence its file does not grant.
TEST(Credits, APackWithoutItsLineOrWithAnotherLicenceIsFound) {
    ContentFolder content;
    content.Write("models/credited/LICENSE.txt", "CC0 1.0 Universal");
    content.Write("models/forgotten/License.md", "CC0 1.0 Universal");
    content.Write("icons/attributed/COPYING", "Creative Commons Attribution 4.0");
    content.Write("credits.txt", "the hen | Farm | Someone | CC0 1.0 | models/credited\n"
                                 "icons | Icon Set | Someone Else | CC BY 3.0 | icons/attributed\n");
    const auto licensed = LicensedFolders(content.path());
    EXPECT_EQ(licensed.size(), 3u);
    EXPECT_TRUE(licensed.count("models/forgotten"));
    const auto credits = ReadCredits(content.path() / "credits.txt");
    ASSERT_EQ(credits.size(), 2u);
    EXPECT_EQ(credits[1].folders, std::vector<std::string>{"icons/attributed"});
    EXPECT_TRUE(FileGrants(licensed.at("models/credited"), credits[0].licence));
    EXPECT_FALSE(FileGrants(licensed.at("icons/attributed"), credits[1].licence));
}

} // namespace
} // namespace pt::test
