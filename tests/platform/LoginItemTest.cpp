/*
 * Tests starting at login, which rests on one desktop entry in the user's autostart folder. The
 * DesktopEntry cases cover the text: a program path becomes an Exec value and is read back from
 * it. The LoginItem cases cover the file: read derives a status from the entry and its program,
 * setEnabled writes or deletes the entry, and signals report changes of status and error. Where a
 * test edits the entry behind an item's back, it calls refresh before it asks for the status.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <QSignalSpy>

#include "platform-tests/PlatformTestSupport.h"
#include "platform/DesktopEntry.h"
#include "platform/LoginItem.h"

using namespace vesk;
using vesk::testing::modeOf;
using vesk::testing::readFile;
using vesk::testing::ScopedEnv;
using vesk::testing::TemporaryXdgFolders;
using Status = LoginItem::Status;
namespace fs = std::filesystem;

namespace {

// Creates missing parent folders, writes the bytes, then sets exactly the given mode, whatever the
// umask. The default has no execute permission, so a program has to ask for it.
void writeFile(
    const fs::path& file, const std::string& bytes, fs::perms mode = fs::perms::owner_read | fs::perms::owner_write)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    fs::permissions(file, mode);
}

const fs::perms executable = fs::perms::owner_all;

class LoginItemTest : public ::testing::Test {
protected:
    TemporaryXdgFolders xdg;
    // Built from xdg, which therefore has to stay declared before it; the same goes for program.
    fs::path entry = xdg.config() / "autostart" / "org.veskograph.Veskograph.desktop";
    // A program whose path needs every kind of quoting.
    fs::path program = xdg.root() / "bin dir" / "say \"hi\" 100%" / "veskograph";

    // The program must exist and be executable, or even a correct entry would read as notFound.
    void SetUp() override { writeFile(program, "#!/bin/sh\n", executable); }
    LoginItem::Location location() const { return {entry, program}; }
    // Adds the group header that the parser needs in front; keys holds whole lines, each with its
    // own line break.
    void writeEntry(const std::string& keys) { writeFile(entry, "[Desktop Entry]\nType=Application\n" + keys); }
};

} // namespace

TEST(DesktopEntryTest, ExecQuotesThePathAndRoundTrips)
{
    struct Case {
        const char* path;
        const char* exec;
    };
    // Two layers of escaping add up. Inside quotes a quote mark takes one backslash, and the
    // entry's string format doubles that one, so it ends up with two; a backslash itself becomes
    // four. A percent sign is doubled because a single one starts a field code. A real tab or line
    // break becomes a backslash and a letter.
    const Case table[] {
        {"/usr/bin/veskograph", R"("/usr/bin/veskograph")"},
        {"/opt/my apps/veskograph", R"("/opt/my apps/veskograph")"},
        {"/opt/say \"hi\"/v", R"("/opt/say \\"hi\\"/v")"},
        {"/opt/100%/v", R"("/opt/100%%/v")"},
        {"/opt/a\\b/v", R"("/opt/a\\\\b/v")"},
        {"/opt/$HOME/`id`/v", R"("/opt/\\$HOME/\\`id\\`/v")"},
        {"/opt/tab\there/new\nline", R"("/opt/tab\there/new\nline")"},
        {"/opt/Zürich;#~&|<>*?'()/v", R"("/opt/Zürich;#~&|<>*?'()/v")"},
    };
    for (const auto& c : table) {
        const auto exec = DesktopEntry::execValue(c.path);
        ASSERT_TRUE(exec) << c.path;
        EXPECT_EQ(*exec, c.exec);
        // Reading the value back must give the path byte for byte, or the item could not recognise
        // its own program.
        EXPECT_EQ(DesktopEntry::execProgram(*exec), c.path);
    }
    EXPECT_FALSE(DesktopEntry::execValue("/opt/\xff/v")) << "not UTF-8";
    // Control characters other than the tab and line break above get no value at all.
    EXPECT_FALSE(DesktopEntry::execValue("/opt/bell\a/v"));
    EXPECT_FALSE(DesktopEntry::execValue("/opt/del\x7f/v"));
}

TEST(DesktopEntryTest, ExecProgramIsTheFirstArgument)
{
    struct Case {
        const char* exec;
        std::optional<std::string> program;
    };
    // String escapes are undone before the arguments are split: a backslash with s becomes a
    // space, so it ends the first argument or is skipped in front of it. No program results from a
    // blank value, an open quote, text right after a closing quote, empty quotes, a field code or
    // a lone percent sign.
    const Case table[] {
        {"/usr/bin/veskograph %U", "/usr/bin/veskograph"},
        {"  veskograph --flag", "veskograph"},
        {R"("/opt/a b/v" --x "y z")", "/opt/a b/v"},
        {R"(/opt/a\sb)", "/opt/a"},
        {R"(\s/opt/v)", "/opt/v"},
        {"/opt/100%%", "/opt/100%"},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {R"("/opt/open)", std::nullopt},
        {R"("/opt/a"b)", std::nullopt},
        {R"("")", std::nullopt},
        {"/opt/%u", std::nullopt},
        {"/opt/100%", std::nullopt},
    };
    for (const auto& c : table)
        EXPECT_EQ(DesktopEntry::execProgram(c.exec), c.program) << c.exec;
}

TEST(DesktopEntryTest, MainGroupKeys)
{
    // The expected result has two keys: spaces around name and value go, the last of two equal
    // keys wins, and a carriage return is dropped. The translated name, the line without an equals
    // sign and the keys of the later group do not count.
    const auto keys = DesktopEntry::mainGroup("# written by hand\n\n[Desktop Entry]\n"
                                              "Name = Vesk \n"
                                              "Name[de]=Vesk DE\n"
                                              "Hidden=false\n"
                                              "Hidden=true\r\n"
                                              "no equals sign\n"
                                              "[Desktop Action New]\n"
                                              "Exec=/elsewhere\n");
    const std::map<std::string, std::string, std::less<>> expected {{"Name", "Vesk"}, {"Hidden", "true"}};
    EXPECT_EQ(keys, expected);
    // The main group has to come first. Another group before it, or a key before any group, leaves
    // the result empty.
    EXPECT_TRUE(DesktopEntry::mainGroup("[Other]\nExec=/x\n[Desktop Entry]\nExec=/y\n").empty());
    EXPECT_TRUE(DesktopEntry::mainGroup("Exec=/x\n[Desktop Entry]\nExec=/y\n").empty());
}

TEST_F(LoginItemTest, StandardLocationIsTheUsersAutostartFolderAndThisProgram)
{
    const auto standard = LoginItem::Location::standard();
    EXPECT_EQ(standard.entry, entry);
    // The link names the running executable, which here is the test program itself.
    EXPECT_EQ(standard.program, fs::read_symlink("/proc/self/exe"));
    EXPECT_TRUE(standard.program.is_absolute());
}

TEST_F(LoginItemTest, StatusFollowsTheEntry)
{
    const auto quoted = "Exec=" + *DesktopEntry::execValue(program) + "\n";
    // Exists but has no execute permission, for the row that expects notFound.
    writeFile(xdg.root() / "bin dir" / "plain", "", fs::perms::owner_read | fs::perms::owner_write);
    writeFile(xdg.root() / "path" / "vesk-on-path", "#!/bin/sh\n", executable);
    // Replaces the whole search path, so only the program made above can be found by its bare
    // name.
    ScopedEnv path("PATH", (xdg.root() / "path").c_str());
    struct Case {
        std::string keys;
        Status status;
    };
    // Enabled takes a program that can be started and no switch against it. The last row has a
    // good Exec line, but its comment alone fills kMaxEntryBytes, so the entry is over the size
    // limit and reads as notFound.
    const std::vector<Case> table {
        {quoted, Status::enabled},
        {quoted + "Hidden=false\nX-GNOME-Autostart-enabled=true\n", Status::enabled},
        {"Exec=vesk-on-path --hidden\n", Status::enabled},
        {quoted + "Hidden=true\n", Status::requiresApproval},
        {quoted + "X-GNOME-Autostart-enabled=false\n", Status::requiresApproval},
        // The desktop's switch wins even over a program that is gone.
        {"Exec=/nowhere/veskograph\nHidden=true\n", Status::requiresApproval},
        {"Exec=/nowhere/veskograph\n", Status::notFound},
        {"Exec=\"" + (xdg.root() / "bin dir" / "plain").string() + "\"\n", Status::notFound},
        {"Exec=\"" + (xdg.root() / "bin dir").string() + "\"\n", Status::notFound},
        {"Exec=not-on-path\n", Status::notFound},
        {"Exec=bin/relative\n", Status::notFound},
        {"Exec=\"/unterminated\n", Status::notFound},
        {"Name=No Exec\n", Status::notFound},
        {quoted + "Comment=" + std::string(LoginItem::kMaxEntryBytes, 'x') + "\n", Status::notFound},
    };
    for (const auto& c : table) {
        writeEntry(c.keys);
        EXPECT_EQ(LoginItem::read(location()), c.status) << c.keys.substr(0, 120);
    }
    fs::remove(entry);
    // No entry at all is notRegistered; notFound is for something in its place that cannot start a
    // program.
    EXPECT_EQ(LoginItem::read(location()), Status::notRegistered);
    fs::create_directories(entry);
    EXPECT_EQ(LoginItem::read(location()), Status::notFound) << "a folder in the entry's place";
    EXPECT_EQ(LoginItem::read({std::nullopt, program}), Status::notRegistered) << "no configuration folder";
}

TEST_F(LoginItemTest, EnablingWritesAPrivateEntryThatStartsThisProgram)
{
    LoginItem item(location());
    EXPECT_EQ(item.status(), Status::notRegistered);
    // Attached after the item has read its first status, so the spies count later changes only.
    QSignalSpy statusChanges(&item, &LoginItem::statusChanged);
    QSignalSpy errorChanges(&item, &LoginItem::errorChanged);

    item.setEnabled(true);
    EXPECT_EQ(item.status(), Status::enabled);
    EXPECT_EQ(item.error(), std::nullopt);
    EXPECT_EQ(statusChanges.count(), 1);
    EXPECT_EQ(errorChanges.count(), 0);
    // Compares the whole file. In the program's path each quote mark gets two backslashes and 100%
    // becomes 100%%. The folder in front is inserted as it is, so the temporary root must not need
    // escaping itself.
    EXPECT_EQ(readFile(entry),
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Veskograph\n"
        "Exec=\""
            + (xdg.root() / "bin dir").string()
            + R"(/say \\"hi\\" 100%%/veskograph")"
              "\n"
              "Icon=org.veskograph.Veskograph\n"
              "Terminal=false\n");
    EXPECT_EQ(modeOf(entry), 0600u);
    EXPECT_EQ(modeOf(entry.parent_path()), 0700u);

    // Enabling again replaces the file in one step and leaves nothing beside it.
    writeEntry("Exec=/nowhere\nHidden=true\n");
    // The file was changed by hand, as a desktop's settings might do it; the item takes this in
    // here.
    item.refresh();
    EXPECT_EQ(item.status(), Status::requiresApproval);
    item.setEnabled(true);
    EXPECT_EQ(item.status(), Status::enabled);
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()), 1);

    item.setEnabled(false);
    EXPECT_EQ(item.status(), Status::notRegistered);
    EXPECT_FALSE(fs::exists(entry));
    item.setEnabled(false);
    EXPECT_EQ(item.error(), std::nullopt) << "nothing to delete is no failure";
    // The four are enabled, requiresApproval, enabled and notRegistered. Disabling a second time
    // changes nothing and so sends nothing.
    EXPECT_EQ(statusChanges.count(), 4);
}

TEST_F(LoginItemTest, ASuccessfulChangeClearsTheErrorWhateverStatusFollows)
{
    fs::create_directories(xdg.config());
    writeFile(entry.parent_path(), "a file where the autostart folder belongs");
    LoginItem item(location());
    QSignalSpy errorChanges(&item, &LoginItem::errorChanged);

    item.setEnabled(true);
    ASSERT_TRUE(item.error());
    // A search from the back limited to position 0 is a test for the beginning. The system's own
    // reason follows the bracket and is left open, since its wording varies.
    EXPECT_EQ(
        item.error()->rfind(
            "Could not change the login item: could not create the folder " + entry.parent_path().string() + " (", 0),
        0u)
        << *item.error();
    EXPECT_EQ(item.status(), Status::notRegistered);

    // The folder is back, but the program has lost its execute permission: the change works, the status tells.
    fs::remove(entry.parent_path());
    // With the blocker gone the entry can be written, but it now names a program that cannot be
    // started.
    fs::permissions(program, fs::perms::owner_read | fs::perms::owner_write);
    item.setEnabled(true);
    EXPECT_EQ(item.error(), std::nullopt);
    EXPECT_EQ(item.status(), Status::notFound);
    // One change when the error appeared and one when it was cleared; the notFound status is not
    // an error.
    EXPECT_EQ(errorChanges.count(), 2);

    // With an empty program path there is nothing to put into Exec, so enabling has to fail with
    // its own message.
    LoginItem unknownProgram({entry, {}});
    unknownProgram.setEnabled(true);
    EXPECT_EQ(unknownProgram.error(), "Could not change the login item: the program's own path is unknown");
    // Without a configuration folder the status stays notRegistered, and only the error tells that
    // enabling failed.
    LoginItem noHome({std::nullopt, program});
    noHome.setEnabled(true);
    EXPECT_EQ(noHome.status(), Status::notRegistered);
    EXPECT_TRUE(noHome.error());
}

TEST_F(LoginItemTest, UnregisterIfRegisteredDeletesAnyEntryAndReportsFailure)
{
    // An intact entry, one that is switched off and has no Exec, and one whose program is missing:
    // the deletion does not depend on what the entry says.
    for (const std::string& keys : {"Exec=" + *DesktopEntry::execValue(program) + "\n", std::string("Hidden=true\n"),
             std::string("Exec=/nowhere\n")}) {
        writeEntry(keys);
        EXPECT_EQ(LoginItem::unregisterIfRegistered(location()), std::nullopt);
        EXPECT_FALSE(fs::exists(entry)) << keys;
    }
    // With no entry left there is nothing to do, and that counts as success.
    EXPECT_EQ(LoginItem::unregisterIfRegistered(location()), std::nullopt);

    // A folder that is not empty in the entry's place reads as not found and cannot be deleted.
    writeFile(entry / "inside", "");
    // The file inside keeps the folder from being deleted, which makes the failure certain.
    const auto failure = LoginItem::unregisterIfRegistered(location());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->rfind("The login item could not be removed: could not delete " + entry.string(), 0), 0u)
        << *failure;
}
