// SPDX-License-Identifier: GPL-3.0-or-later
// The layers of doc/architecture.md, held by the sources and the CMake files: every "dir/file.h"
// a source includes, every header a Designer form names and every library a
// target_link_libraries names must follow an arrow of the list there, the one list of them.
#include "support/tempdir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

const std::string kListPage = "doc/architecture.md";

// The list: each directory and the directories it points to. A module is a directory at the
// top; a test directory (tests/...) has a slash in its name.
struct Layers
{
    std::map<std::string, std::vector<std::string>> arrows;
    std::set<std::string> directories; // every name on either side
};

bool isModule(const std::string &directory)
{
    return directory.find('/') == std::string::npos;
}

// One arrow line, "from -> to to ...", with what follows a # left out.
void readArrow(const std::string &line, Layers &layers)
{
    std::istringstream words(line.substr(0, line.find('#')));
    std::string from;
    std::string arrow;
    if (!(words >> from))
        return;
    if (!(words >> arrow) || arrow != "->")
        throw std::runtime_error(kListPage + ": not an arrow: " + line);
    std::vector<std::string> &to = layers.arrows[from];
    layers.directories.insert(from);
    for (std::string word; words >> word;) {
        to.push_back(word);
        layers.directories.insert(word);
    }
}

// The page's fenced ```layers block.
Layers readLayers(const std::string &page)
{
    const std::string open = "```layers\n";
    const size_t begin = page.find(open);
    const size_t end = begin == std::string::npos ? begin : page.find("```", begin + open.size());
    if (end == std::string::npos)
        throw std::runtime_error(kListPage + " has no ```layers block");
    std::istringstream lines(page.substr(begin + open.size(), end - begin - open.size()));
    Layers layers;
    for (std::string line; std::getline(lines, line);)
        readArrow(line, layers);
    return layers;
}

// Whether `from` may reach `to`: itself, an arrow, or what a module it points to may reach. A
// test directory's arrows are its own: a suite that includes the support's headers may not
// include whatever they include.
bool allowed(const Layers &layers, const std::string &from, const std::string &to)
{
    std::vector<std::string> open{from};
    std::set<std::string> seen{from};
    while (!open.empty() && !seen.contains(to)) {
        const auto found = layers.arrows.find(open.back());
        open.pop_back();
        if (found == layers.arrows.end())
            continue;
        for (const std::string &next : found->second) {
            if (seen.insert(next).second && isModule(next))
                open.push_back(next);
        }
    }
    return seen.contains(to);
}

// The directory of the list a path of the tree lies in: the longest that holds it.
std::optional<std::string> directoryOf(const Layers &layers, const std::string &path)
{
    std::optional<std::string> best;
    for (const std::string &d : layers.directories) {
        if (path.starts_with(d + "/") && (!best || d.size() > best->size()))
            best = d;
    }
    return best;
}

std::string arrowFault(const std::string &from, const std::string &to)
{
    return from + " -> " + to + " is not an arrow of " + kListPage;
}

// A line's quoted include, or the header a Designer form's line names; empty if none.
std::string includedBy(const std::string &line, bool form)
{
    const std::string open = form ? "<header>" : "#include \"";
    const std::string close = form ? "</header>" : "\"";
    const size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, open.size(), open) != 0)
        return {};
    const size_t begin = at + open.size();
    const size_t end = line.find(close, begin);
    return end == std::string::npos ? std::string() : line.substr(begin, end - begin);
}

// Where an include lands as the compiler looks for it: beside the file, then from the root (the
// modules), then from tests/ (the suites' own headers). Empty if in none of them.
std::string resolve(const fs::path &root, const std::string &directory, const std::string &name)
{
    for (const std::string &base : {directory, std::string(), std::string("tests")}) {
        const fs::path path = (fs::path(base) / name).lexically_normal();
        if (fs::exists(root / path))
            return path.generic_string();
    }
    return {};
}

struct LayerCheck
{
    fs::path root;
    Layers layers;
    std::vector<std::string> faults;
    // Each target a CMake file of the tree makes, by the directory that makes it.
    std::map<std::string, std::string> targets;
};

// One include of `file`, which lies in `from`. An include without a directory is of the file's
// own directory or of a form the build generates.
void checkInclude(LayerCheck &check, const std::string &file, const std::string &from, int line,
                  const std::string &name)
{
    if (name.find('/') == std::string::npos)
        return;
    const std::string where = file + ":" + std::to_string(line) + ": includes \"" + name + "\"";
    const std::string path =
        resolve(check.root, fs::path(file).parent_path().generic_string(), name);
    const std::optional<std::string> to = directoryOf(check.layers, path);
    if (path.empty())
        check.faults.push_back(where + ", which is no file of the tree");
    else if (!to || !allowed(check.layers, from, *to))
        check.faults.push_back(where + ": " + arrowFault(from, to.value_or(path)));
}

void checkIncludes(LayerCheck &check, const std::string &file, const std::string &from)
{
    std::istringstream lines(readFileText(check.root / file));
    const bool form = file.ends_with(".ui");
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        checkInclude(check, file, from, number, includedBy(line, form));
    }
}

// A command of a CMake file: its words, each with the line it is on.
struct CMakeCommand
{
    std::vector<std::pair<int, std::string>> words;
};

// The file's commands among `names`, comments left out.
std::vector<CMakeCommand> commandsOf(const std::string &text, const std::set<std::string> &names)
{
    std::vector<CMakeCommand> commands;
    std::istringstream lines(text);
    CMakeCommand *open = nullptr;
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::istringstream words(line.substr(0, line.find('#')));
        for (std::string word; words >> word;) {
            const size_t paren = word.find('(');
            if (!open && paren != std::string::npos && names.contains(word.substr(0, paren))) {
                open = &commands.emplace_back();
                word = word.substr(paren + 1);
            }
            const bool closes = open && word.ends_with(")");
            if (closes)
                word.pop_back();
            if (open && !word.empty())
                open->words.push_back({number, word});
            if (closes)
                open = nullptr;
        }
    }
    return commands;
}

const std::set<std::string> kTargetCommands = {"add_library", "add_executable"};
const std::set<std::string> kLinkCommands = {"target_link_libraries"};

void readTargets(LayerCheck &check, const std::string &file, const std::string &from)
{
    for (const CMakeCommand &c : commandsOf(readFileText(check.root / file), kTargetCommands)) {
        if (!c.words.empty())
            check.targets[c.words.front().second] = from;
    }
}

// The libraries each target_link_libraries names that the tree makes; the rest (Qt, GoogleTest,
// the system's) are outside the layers.
void checkLinks(LayerCheck &check, const std::string &file, const std::string &from)
{
    for (const CMakeCommand &c : commandsOf(readFileText(check.root / file), kLinkCommands)) {
        for (const auto &[line, word] : std::span(c.words).subspan(c.words.empty() ? 0 : 1)) {
            const auto made = check.targets.find(word);
            if (made != check.targets.end() && !allowed(check.layers, from, made->second))
                check.faults.push_back(file + ":" + std::to_string(line) + ": " +
                                       c.words.front().second + " links " + word + ": " +
                                       arrowFault(from, made->second));
        }
    }
}

enum class FileKind { Source, Form, CMake, Other };

FileKind kindOf(const fs::path &path)
{
    const std::string extension = path.extension().string();
    if (extension == ".h" || extension == ".cpp")
        return FileKind::Source;
    if (extension == ".ui")
        return FileKind::Form;
    return path.filename() == "CMakeLists.txt" ? FileKind::CMake : FileKind::Other;
}

// Every file of the tree under the list's top directories that the check reads, by path from
// the root.
std::vector<std::string> filesToCheck(const LayerCheck &check)
{
    std::set<std::string> tops;
    for (const std::string &d : check.layers.directories)
        tops.insert(d.substr(0, d.find('/')));
    std::vector<std::string> files;
    for (const std::string &top : tops) {
        if (!fs::is_directory(check.root / top))
            continue;
        for (const fs::directory_entry &e : fs::recursive_directory_iterator(check.root / top)) {
            if (e.is_regular_file() && kindOf(e.path()) != FileKind::Other)
                files.push_back(e.path().lexically_relative(check.root).generic_string());
        }
    }
    return files;
}

// A directory the list names that the tree does not have: the list is out of date.
void checkListedDirectories(LayerCheck &check)
{
    for (const std::string &d : check.layers.directories) {
        if (!fs::is_directory(check.root / d))
            check.faults.push_back(kListPage + ": the list names " + d + ", which is no directory");
    }
}

// Every file in turn: its targets first, since a link may name a target made further on.
void checkFiles(LayerCheck &check)
{
    const std::vector<std::string> files = filesToCheck(check);
    for (const std::string &file : files) {
        if (const auto from = directoryOf(check.layers, file);
            from && kindOf(file) == FileKind::CMake)
            readTargets(check, file, *from);
    }
    for (const std::string &file : files) {
        const std::optional<std::string> from = directoryOf(check.layers, file);
        const FileKind kind = kindOf(file);
        if (!from && kind != FileKind::CMake)
            check.faults.push_back(file + ": in no directory the list names");
        else if (from && kind == FileKind::CMake)
            checkLinks(check, file, *from);
        else if (from)
            checkIncludes(check, file, *from);
    }
}

// What in the tree at `root` goes against its list, sorted.
std::vector<std::string> layerFaults(const fs::path &root)
{
    LayerCheck check{root, readLayers(readFileText(root / kListPage)), {}, {}};
    checkListedDirectories(check);
    checkFiles(check);
    std::sort(check.faults.begin(), check.faults.end());
    return check.faults;
}

void writeFile(const TempDir &dir, const std::string &name, const std::string &text)
{
    fs::create_directories(dir.file(name).parent_path());
    dir.write(name, std::vector<unsigned char>(text.begin(), text.end()));
}

TEST(Layers, EveryIncludeAndLinkOfTheTreeFollowsTheArrows)
{
    const std::vector<std::string> faults = layerFaults(TALVO_SOURCE_DIR);
    for (const std::string &fault : faults)
        ADD_FAILURE() << fault;
}

// A small tree with one of each way to go against the list, and the ways that do not.
TEST(Layers, EachIncludeOrLinkAgainstTheArrowsIsNamedWithItsPlace)
{
    TempDir tree;
    writeFile(tree, "doc/architecture.md",
              "The arrows.\n\n```layers\n"
              "app -> ui  # the program\n"
              "ui -> model\n"
              "model ->\n"
              "render -> model\n"
              "tests/support -> app\n"
              "tests/model -> model tests/support\n"
              "```\n");
    writeFile(tree, "model/rules.h", "#pragma once\n#include \"ui/screen.h\"\n#include <vector>\n");
    writeFile(tree, "ui/screen.h", "#include \"model/rules.h\"\n#include \"screenform.h\"\n");
    writeFile(tree, "ui/screen.ui", "<ui>\n <customwidget>\n  <header>app/program.h</header>\n");
    writeFile(tree, "app/program.h", "#include \"model/rules.h\"\n");
    writeFile(tree, "tests/support/fixture.h", "#include \"app/program.h\"\n");
    writeFile(tree, "tests/model/rules_test.cpp",
              "#include \"support/fixture.h\"\n#include \"model/rules.h\"\n"
              "#include \"app/program.h\"\n#include \"model/gone.h\"\n");
    writeFile(tree, "tests/fuzz/rules_fuzz.cpp", "#include \"model/rules.h\"\n");
    writeFile(tree, "model/CMakeLists.txt",
              "add_library(talvo_model STATIC rules.h)\n"
              "# target_link_libraries(talvo_model PUBLIC talvo_program)\n"
              "target_link_libraries(talvo_model\n  PUBLIC Threads::Threads talvo_ui)\n");
    writeFile(tree, "ui/CMakeLists.txt",
              "add_library(talvo_ui STATIC screen.h)\n"
              "target_link_libraries(talvo_ui PUBLIC talvo_model)\n");
    writeFile(tree, "app/CMakeLists.txt",
              "add_library(talvo_program STATIC program.h)\n"
              "target_link_libraries(talvo_program PUBLIC talvo_ui talvo_model)\n");
    EXPECT_EQ(layerFaults(tree.path()),
              (std::vector<std::string>{
                  "doc/architecture.md: the list names render, which is no directory",
                  "model/CMakeLists.txt:4: talvo_model links talvo_ui: model -> ui is not an "
                  "arrow of doc/architecture.md",
                  "model/rules.h:2: includes \"ui/screen.h\": model -> ui is not an arrow of "
                  "doc/architecture.md",
                  "tests/fuzz/rules_fuzz.cpp: in no directory the list names",
                  "tests/model/rules_test.cpp:3: includes \"app/program.h\": tests/model -> app "
                  "is not an arrow of doc/architecture.md",
                  "tests/model/rules_test.cpp:4: includes \"model/gone.h\", which is no file of "
                  "the tree",
                  "ui/screen.ui:3: includes \"app/program.h\": ui -> app is not an arrow of "
                  "doc/architecture.md",
              }));
}

TEST(Layers, APageWithoutTheListIsRefused)
{
    TempDir tree;
    writeFile(tree, "doc/architecture.md", "No arrows here.\n");
    EXPECT_THROW(layerFaults(tree.path()), std::runtime_error);
    writeFile(tree, "doc/architecture.md", "```layers\nmodel -> ui render\nui => model\n```\n");
    EXPECT_THROW(layerFaults(tree.path()), std::runtime_error);
}

} // namespace
} // namespace talvo::test
