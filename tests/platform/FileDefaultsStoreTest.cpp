/*
 * Tests the store that keeps settings as one JSON document in a file, and how disk, memory and the
 * reported problem relate when things go wrong. Many cases write through one store and open a
 * second on the same path, as a restart would, to tell what was saved from what was only
 * remembered. setValue returns the outcome of its write, while setValueSoon leaves it to a later
 * flush, the problem text and the listener.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "platform-tests/PlatformTestSupport.h"
#include "platform/FileDefaultsStore.h"
#include "text/Text.h"

using namespace vesk;
using vesk::testing::modeOf;
using vesk::testing::readFile;
using vesk::testing::TemporaryXdgFolders;

namespace {

// Each test gets its own instance and so its own temporary folders. xdg has to stay declared
// before file, whose initializer asks it for the configuration folder.
class FileDefaultsStoreTest : public ::testing::Test {
protected:
    TemporaryXdgFolders xdg;
    std::filesystem::path file = xdg.config() / "veskograph" / "defaults.json";

    // Puts bytes in the file's place without going through a store. The stream is a temporary that
    // closes at the end of its statement, so the file is complete before a store opens it.
    void writeRaw(const std::string& bytes)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
};

} // namespace

TEST_F(FileDefaultsStoreTest, LivesInTheConfigurationFolder)
{
    EXPECT_EQ(FileDefaultsStore::standardPath(), file);
}

TEST_F(FileDefaultsStoreTest, ValuesSurviveANewStoreAndTheFileIsUserOnly)
{
    {
        // The block ends this store before the file is checked, so the second store below can only
        // know what reached the disk.
        FileDefaultsStore store(file);
        EXPECT_FALSE(store.value("settings"));
        EXPECT_FALSE(std::filesystem::exists(file)) << "reading alone writes nothing";
        ASSERT_TRUE(store.setValue("quotaNotification", true));
        ASSERT_TRUE(store.setValue("tokenEntries", Json::array({{{"id", "A"}}})));
        ASSERT_TRUE(store.setValue("parkedGoal", Json::object({{"metric", "prsMerged"}, {"target", 3}})));
        ASSERT_TRUE(store.removeValue("parkedGoal"));
    }
    // Folder and file give no rights to group or others. The folder counts too, since the store
    // had to create it.
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);

    FileDefaultsStore again(file);
    EXPECT_TRUE(again.boolValue("quotaNotification"));
    EXPECT_EQ(again.value("tokenEntries"), Json::array({{{"id", "A"}}}));
    EXPECT_FALSE(again.value("parkedGoal"));
    EXPECT_EQ(again.problem(), "");
}

TEST_F(FileDefaultsStoreTest, RemovingTheDomainDeletesTheFileAndTheMemory)
{
    FileDefaultsStore store(file);
    ASSERT_TRUE(store.setValue("allowClassicTokens", true));
    ASSERT_TRUE(store.removeDomain());
    EXPECT_FALSE(std::filesystem::exists(file));
    // Asks the same store again, so an empty answer shows that its memory was cleared and not just
    // the file.
    EXPECT_FALSE(store.value("allowClassicTokens"));
    EXPECT_TRUE(store.removeDomain()) << "nothing left to delete is no failure";
}

TEST_F(FileDefaultsStoreTest, AnUnreadableFileIsKeptAndSetAsideBeforeTheFirstWrite)
{
    // A cut-off object, two valid documents whose top level is not an object, 300 opening
    // brackets, and a single byte that is not UTF-8.
    for (const std::string& bytes :
        std::vector<std::string> {"{\"settings\": {", "[1, 2]", "\"text\"", std::string(300, '['), "\xff"}) {
        SCOPED_TRACE(bytes.substr(0, 20));
        // Clears the copy set aside in the previous round; otherwise the name would be taken and
        // this round's copy would get another one.
        std::filesystem::remove_all(file.parent_path());
        writeRaw(bytes);
        {
            FileDefaultsStore store(file);
            EXPECT_FALSE(store.value("settings"));
            EXPECT_NE(store.problem().find("could not be read"), std::string::npos);
            EXPECT_TRUE(text::isValidUtf8(store.problem())) << "the parser's text quotes the byte it read";
            EXPECT_EQ(readFile(file), bytes) << "reading never rewrites the file";

            // The first write is the moment the old bytes move away: until then they stay in
            // place, afterwards the file holds the new document.
            ASSERT_TRUE(store.setValue("quotaNotification", true));
            auto aside = file;
            // Appends to the whole name and gives defaults.json.unreadable; replacing the
            // extension would lose ".json".
            aside += ".unreadable";
            EXPECT_EQ(readFile(aside), bytes);
            EXPECT_NE(store.problem().find(aside.string()), std::string::npos);
        }
        // A new store finds a good file, so the copy set aside is no longer reported as a problem.
        FileDefaultsStore again(file);
        EXPECT_TRUE(again.boolValue("quotaNotification"));
        EXPECT_EQ(again.problem(), "");
    }
}

TEST_F(FileDefaultsStoreTest, ASecondUnreadableFileDoesNotReplaceTheFirstOneSetAsideAndBothGoWithTheDomain)
{
    auto first = file;
    first += ".unreadable";
    writeRaw("not json");
    // Occupies the name the store would pick first, which forces it on to the numbered one.
    std::ofstream(first) << "older";
    FileDefaultsStore store(file);
    ASSERT_TRUE(store.setValue("quotaNotification", false));
    EXPECT_EQ(readFile(first), "older");
    auto second = file;
    second += ".unreadable-2";
    EXPECT_EQ(readFile(second), "not json");

    // Removing the domain takes the copies set aside along, and nothing else of the folder.
    std::ofstream(xdg.config() / "veskograph" / "notes.txt") << "not ours to delete";
    ASSERT_TRUE(store.removeDomain());
    // The default-made iterator is the end of the range, so the vector lists the whole folder. One
    // entry left means that the defaults file and both copies are gone.
    EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(file.parent_path()), {}),
        std::vector<std::filesystem::path> {xdg.config() / "veskograph" / "notes.txt"});
}

TEST_F(FileDefaultsStoreTest, AWriteThatFailsSaysSoAndKeepsTheValueInMemory)
{
    std::filesystem::create_directories(xdg.config());
    // A plain file in the folder's place makes creating the folder fail even for root, which
    // permission bits would not.
    std::ofstream(xdg.config() / "veskograph") << "a file where the folder belongs";
    FileDefaultsStore store(file);
    // A failed save returns false, yet the new value counts for the rest of this run.
    EXPECT_FALSE(store.setValue("quotaNotification", true));
    EXPECT_TRUE(store.boolValue("quotaNotification"));
    EXPECT_NE(store.problem().find("could not be saved"), std::string::npos);
}

TEST_F(FileDefaultsStoreTest, AValueThatCannotBeWrittenIsRefusedAndLeavesTheStoreWorking)
{
    FileDefaultsStore store(file);
    // These bytes are not UTF-8 and have no JSON form. Unlike a value whose save failed, this one
    // is not kept in memory, where it would spoil each later write of the whole document.
    EXPECT_FALSE(store.setValue("settings", Json("\xff\xfe")));
    EXPECT_FALSE(store.value("settings"));
    EXPECT_TRUE(store.setValue("quotaNotification", true));
}

TEST_F(FileDefaultsStoreTest, AFileNearTheLimitSurvivesASaveAndARestartAndAWritePastItIsRefused)
{
    constexpr auto limit = FileDefaultsStore::kMaxFileBytes;
    // Many short texts, as earlier set-aside settings leave them: indented, this file would outgrow the limit.
    const std::string entry(20, 'x');
    Json history = Json::array();
    // In compact form an entry takes 20 bytes plus two quotes and a comma, so 23. The loop ends at
    // 685,965 entries, or 15,777,195 bytes, about a million below the limit of 16,777,216.
    while ((history.size() + 1) * (entry.size() + 3) < limit - 1'000'000)
        history.push_back(entry);
    const Json stored {{"settingsSetAside", history}};
    writeRaw(stored.dump());
    // Indented by two, each entry takes a line break and four spaces more, so 28 bytes and over 19
    // million in all. A store that saved indented text would fail the setValue below.
    ASSERT_GT(stored.dump(2).size(), limit);
    {
        FileDefaultsStore store(file);
        ASSERT_EQ(store.problem(), "");
        ASSERT_TRUE(store.setValue("quotaNotification", true));
    }
    EXPECT_LE(std::filesystem::file_size(file), limit);
    const std::string good = readFile(file);
    {
        FileDefaultsStore again(file);
        EXPECT_EQ(again.problem(), "");
        EXPECT_TRUE(again.boolValue("quotaNotification"));
        EXPECT_EQ(again.value("settingsSetAside"), history);

        // A save past the limit is refused and said; the file stays the last good one, memory has the value.
        const auto saved = again.setValue("settings", std::string(1'500'000, 'y'));
        // The new text adds 1,500,000 bytes to nearly 15.8 million, which passes the limit.
        EXPECT_FALSE(saved);
        // The number is written out, so a change of kMaxFileBytes has to be made here too.
        EXPECT_NE(saved.reason().find("more than the 16777216 bytes"), std::string::npos) << saved.reason();
        EXPECT_EQ(again.problem(), saved.reason());
        EXPECT_EQ(readFile(file), good);
        // The refused value still counts in memory, so it must be removed before another save can
        // fit.
        EXPECT_TRUE(again.value("settings"));
        ASSERT_TRUE(again.removeValue("settings")) << "back within the limit";
    }
    FileDefaultsStore restarted(file);
    EXPECT_EQ(restarted.problem(), "");
    EXPECT_FALSE(restarted.value("settings"));
    EXPECT_TRUE(restarted.boolValue("quotaNotification"));
}

TEST_F(FileDefaultsStoreTest, WritesMadeSoonLandInOrderTheLatestWinsAndTheStoreWritesThemBeforeItGoes)
{
    // Reads the file without a store, so nothing held in memory can hide a missing write.
    const auto onDisk = [&] { return Json::parse(readFile(file)); };
    {
        FileDefaultsStore store(file);
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(store.setValueSoon("settings", "drag " + std::to_string(i)));
        // Pending writes may not be on disk before this returns; the file is only read after it.
        store.flush();
        EXPECT_EQ(onDisk(), (Json {{"settings", "drag 19"}}));
        EXPECT_EQ(modeOf(file), 0600u);

        // A write made now is never overtaken by an earlier one made soon, and holds it.
        ASSERT_TRUE(store.setValueSoon("settings", "soon"));
        ASSERT_TRUE(store.setValue("quotaNotification", true));
        store.flush();
        EXPECT_EQ(onDisk(), (Json {{"quotaNotification", true}, {"settings", "soon"}}));

        // Left without a flush on purpose: the store's destructor has to write it at the end of
        // this block.
        ASSERT_TRUE(store.setValueSoon("settings", "last"));
    }
    FileDefaultsStore again(file);
    EXPECT_EQ(again.value("settings"), Json("last"));
    EXPECT_TRUE(again.boolValue("quotaNotification"));
}

TEST_F(FileDefaultsStoreTest, AWriteMadeSoonThatFailsShowsInTheProblemAndTellsTheListener)
{
    std::filesystem::create_directories(xdg.config());
    const auto blocker = xdg.config() / "veskograph";
    std::ofstream(blocker) << "a file where the folder belongs";
    FileDefaultsStore store(file);
    // Atomic, so the count stays right even if the listener is called from another thread.
    std::atomic<int> told = 0;
    store.setProblemListener([&] { ++told; });

    EXPECT_TRUE(store.setValueSoon("quotaNotification", true)) << "the failure is not known yet";
    store.flush();
    EXPECT_NE(store.problem().find("could not be saved"), std::string::npos);
    // The listener hears once that the problem began and, further down, once more that it ended.
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(store.boolValue("quotaNotification"));

    // The folder can be made again: the next write ends the problem, and says so.
    std::filesystem::remove(blocker);
    EXPECT_TRUE(store.setValueSoon("quotaNotification", false));
    store.flush();
    EXPECT_EQ(store.problem(), "");
    EXPECT_EQ(told, 2);
    // told is declared after the store and so dies first. Without this line, a listener call while
    // the store is being destroyed would reach a dead counter.
    store.setProblemListener({});
}
