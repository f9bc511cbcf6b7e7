/*
 * Compiled script classes are looked up, shared and counted here. A registry asks the cache it was
 * given before it compiles a file of the temporary game folder, and holds one reference for a
 * shared class however often it is asked. Clearing the registry gives the reference back but
 * leaves the class cached, until the cache drops unheld classes or closes. The last tests drive a
 * cache without registries, where Add and a successful Find each count as a reference that needs
 * its own Release.
 */
#include "script/compiler/class_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "platform/sjis_utf8.h"
#include "script/compiler/script_class.h"
#include "script/compiler/shared_class_cache.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/table_scope.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"
#include "tools/kvqpack/tokenize_script.h"

namespace kvq {
namespace {

// The code of the cache's internal errors. The number passed beside it tells the checks apart: 1
// for a key added twice, 2 for releasing an unknown key, 3 for releasing a class with no
// references left, 4 for closing while a class is held.
constexpr int kCacheCode = 20497;

// A screen-like owner of a given script version.
class CVersionOwner : public test::CTableScope {
 public:
  explicit CVersionOwner(int32_t version) : m_version(version) {}
  int32_t GetScriptVersion() override { return m_version; }

 private:
  int32_t m_version;
};

// The registries keep a pointer to m_cache. They are locals of the test bodies, so they are gone
// before the fixture's members are destroyed.
class ClassRegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    // The source of a.txt lies in the archive; b.txt exists only as its token set.
    const std::string source = "int $n = 1;\r\nmotion Go() { }\r\n";
    m_folder.WriteFile("script.dat", BuildPackArchive(kPackFormatV5, "script.dat",
                                                      {{"a.txt", std::vector<uint8_t>(source.begin(), source.end())},
                                                       {"b.tkn", TokenizeScript("string $s = \"tokens\";")},
                                                       {"bad.txt", {'f', 'o', 'o', ';'}}}));
  }

  static CFilePath Path(const std::string& name) { return CFilePath("script\\" + name); }
  // Keys are lower-case full paths, which is why a.txt and A.TXT name the same class.
  static CSharedClassCache::Key Key(const std::string& name) { return Path(name).GetLowerFullPath(); }

  CTempGameFolder m_folder;
  CSharedClassCache m_cache;
};

TEST_F(ClassRegistryTest, RegistriesShareOneCompiledClass) {
  CVersionOwner owner(500);
  CClassRegistry first(&m_cache);
  CClassRegistry second(&m_cache);
  first.SetOwner(&owner, &owner);
  second.SetOwner(&owner, &owner);
  EXPECT_EQ(first.Find(Path("a.txt")), nullptr) << "Find never compiles";
  CScriptClass* compiled = first.GetClass(Path("a.txt"));
  ASSERT_NE(compiled, nullptr);
  EXPECT_TRUE(compiled->GetMembers().HasMethod("Go"));
  EXPECT_EQ(first.GetClass(Path("A.TXT")), compiled);
  EXPECT_EQ(second.GetClass(Path("a.txt")), compiled);
  // Three GetClass calls came before this, but the first registry asked twice and counts once: one
  // reference for each registry.
  EXPECT_EQ(m_cache.GetReferenceCount(Key("a.txt")), 2);
  EXPECT_NE(first.FetchCodeEntry(Path("a.txt"), "Go", 0), nullptr);

  first.Clear();
  second.Clear();
  EXPECT_EQ(m_cache.GetReferenceCount(Key("a.txt")), 0) << "the class stays cached";
  CClassRegistry third(&m_cache);
  third.SetOwner(&owner, &owner);
  // The count had fallen to 0, yet the same pointer comes back, so the cached class was taken up
  // again and not compiled anew.
  EXPECT_EQ(third.GetClass(Path("a.txt")), compiled);
}

// A file compiles once per run, against the owner that asked first, whatever the version of
// the owners that ask after it.
TEST_F(ClassRegistryTest, AFileCompilesOnceForTheOwnerThatAskedFirst) {
  CVersionOwner game(100);
  CVersionOwner engine(500);
  CClassRegistry gameRegistry(&m_cache);
  CClassRegistry engineRegistry(&m_cache);
  gameRegistry.SetOwner(&game, &game);
  engineRegistry.SetOwner(&engine, &engine);
  CScriptClass* first = gameRegistry.GetClass(Path("a.txt"));
  EXPECT_EQ(engineRegistry.GetClass(Path("a.txt")), first);
  EXPECT_EQ(m_cache.GetReferenceCount(Key("a.txt")), 2);
}

TEST_F(ClassRegistryTest, UnsharedClassesStayInTheirRegistry) {
  CClassRegistry owning(&m_cache);
  auto own = std::make_unique<CScriptClass>();
  // The registry takes the class over in Add, so its address has to be noted before the move.
  CScriptClass* ownPointer = own.get();
  owning.Add(Path("a.txt"), std::move(own), false);
  EXPECT_EQ(owning.GetClass(Path("a.txt")), ownPointer);
  CClassRegistry other(&m_cache);
  CScriptClass* compiled = other.GetClass(Path("a.txt"));
  EXPECT_NE(compiled, ownPointer) << "an unshared class never enters the cache";
  // The one reference belongs to the other registry, which compiled the file for itself.
  EXPECT_EQ(m_cache.GetReferenceCount(Key("a.txt")), 1);
}

TEST_F(ClassRegistryTest, TokenSetsStandInForMissingSources) {
  CClassRegistry registry(&m_cache);
  // The archive has no b.txt, only b.tkn; the caller still asks by the source's name.
  const CVariable* s = registry.GetClass(Path("b.txt"))->GetMembers().GetDeclarations().Find("s");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetValue().GetString(), "tokens");
}

TEST_F(ClassRegistryTest, FailuresEndWithTheirBoxes) {
  CClassRegistry registry(&m_cache);
  {
    // Each failure gets a recorder of its own, so the count of one box is not mixed with the boxes
    // of the other.
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(registry.GetClass(Path("none.txt")), CException_Internal);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Load Error");
  }
  {
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(registry.GetClass(Path("bad.txt")), CException_Internal);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Sintax Error");
  }
}

TEST(SharedClassCache, CountsAreChecked) {
  CSharedClassCache cache;
  const CSharedClassCache::Key key = "<game>:\\a.txt";
  ExpectInternalError([&] { cache.Release(key); }, kCacheCode, 2);
  cache.Add(key, std::make_unique<CScriptClass>());
  ExpectInternalError([&] { cache.Add(key, std::make_unique<CScriptClass>()); }, kCacheCode, 1);
  EXPECT_NE(cache.Find(key), nullptr);
  // One reference from the first Add and one from Find; the refused second Add has changed
  // nothing.
  EXPECT_EQ(cache.GetReferenceCount(key), 2);
  cache.Release(key);
  cache.Release(key);
  // After two releases the key is still known, with a count of 0, so this is error 3 and not the
  // error 2 of an unknown key.
  ExpectInternalError([&] { cache.Release(key); }, kCacheCode, 3);
}

TEST(SharedClassCache, DroppingUnheldClassesKeepsThoseARegistryHolds) {
  CSharedClassCache cache;
  const CSharedClassCache::Key held = "<game>:\\held.txt";
  const CSharedClassCache::Key released = "<game>:\\released.txt";
  cache.Add(held, std::make_unique<CScriptClass>());
  cache.Add(released, std::make_unique<CScriptClass>());
  cache.Release(released);
  cache.DropUnheld();
  EXPECT_EQ(cache.GetReferenceCount(held), 1);
  // -1 means that the cache does not know the key; a class that is cached but unheld would give 0.
  EXPECT_EQ(cache.GetReferenceCount(released), -1);
}

// At the end of the run every class is deleted; one a registry still holds is an internal
// error, shown once, also when the cache goes without being closed.
TEST(SharedClassCache, ClassesStillHeldAtTheEndAreInternalErrors) {
  CSharedClassCache cache;
  cache.Add("<game>:\\released.txt", std::make_unique<CScriptClass>());
  cache.Release("<game>:\\released.txt");
  cache.Close();
  EXPECT_EQ(cache.GetReferenceCount("<game>:\\released.txt"), -1);
  cache.Add("<game>:\\held.txt", std::make_unique<CScriptClass>());
  // Add left one reference that nobody released. Close still deletes the class before the error
  // gets out, as the next check shows.
  ExpectInternalError([&] { cache.Close(); }, kCacheCode, 4);
  EXPECT_EQ(cache.GetReferenceCount("<game>:\\held.txt"), -1) << "the cache is empty after the report";
  // The recorder has to exist before the inner block ends, because the report comes from the
  // destructor of the cache in it.
  CRecordedMessageBoxes boxes;
  {
    CSharedClassCache dropped;
    dropped.Add("<game>:\\a.txt", std::make_unique<CScriptClass>());
  }
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Internal Error");
}

}  // namespace
}  // namespace kvq
