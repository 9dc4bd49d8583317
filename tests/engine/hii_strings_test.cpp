#include "engine/strings/hii_strings.h"

#include "engine/strings/languages.h"
#include "resources/strings/package_list.h"
#include "tests/firmware/fixture.h"
#include "tests/forms/every_op_formset.h"
#include "uefi/protocol.h"

namespace engine {
namespace {

class HiiStringsTest : public FirmwareTest {
 protected:
  HiiStringsTest() {
    RegisterOwnStrings(reinterpret_cast<const efi::PackageListHeader*>(DriverStringPackageList().data()));
  }

  void Store(const VariableId& variable, const std::string& text) {
    firmware.variables.Put(variable, ByteSpanAt(text.c_str(), text.size() + 1));
  }

  // A driver with English strings only, to begin with.
  const efi::HiiHandle other_ = firmware.hii.Add(EveryOpFormSet::PackageList());
};

TEST(Languages, TheBestMatchIsChosen) {
  const struct {
    const char* list;
    const char* candidate;
    const char* chosen;
  } kCases[] = {
      {"en-US;fr-FR", "fr", "fr-FR"}, {"en;en-US", "en-US", "en-US"},  {"en", "en-US", "en"},
      {"es-ES", "en-US", "none"},     {"zh-a;zh-b", "zh-cht", "zh-b"}, {"en-US", "", "none"},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(ChooseBestLanguage(SplitLanguageList(test.list), {test.candidate}).value_or("none"), test.chosen)
        << test.candidate << " in " << test.list;
  }
}

TEST_F(HiiStringsTest, TheCurrentLanguageStartsAsThePlatformsAndThenIsOurs) {
  EXPECT_EQ(GetHiiString(Str::LanguageName), u"English");
  Store(kPlatformLang, "de-DE");
  EXPECT_EQ(GetHiiString(Str::LanguageName), u"Deutsch");
  Store(kPlatformLang, "es-ES");
  SetCurrentLanguage("ja-JP");
  EXPECT_EQ(GetHiiString(Str::LanguageName), u"日本語");
  EXPECT_EQ(GetStringWithLanguageFallback(OwnHiiHandle(), ToStringId(Str::LanguageName)).ValueOr({}), u"Español");
}

TEST_F(HiiStringsTest, AnOverlongPlatformLanguageFallsBackToEnglish) {
  Store(kPlatformLang, std::string(5000, 'x'));
  EXPECT_LT(CurrentLanguage().size(), 40u);
  EXPECT_EQ(GetHiiString(Str::LanguageName), u"English");
}

TEST_F(HiiStringsTest, AStringIsFoundInWhicheverLanguageHasIt) {
  const std::u16string longText(1000, u'é');
  firmware.hii.PutString(other_, 900, longText, "fr-FR");
  EXPECT_EQ(GetHiiString(other_, 900, "de-DE"), longText);
  EXPECT_EQ(GetHiiString(other_, 300, "fr-FR"), u"Speed");
  EXPECT_EQ(FindHiiString(other_, 901).status(), Status::NotFound);
}

TEST_F(HiiStringsTest, TheWholePackageReadsAsEachStringDoesInTheCurrentLanguage) {
  for (const char* language : {"en-US", "de-DE", "ja-JP"}) {
    SetCurrentLanguage(language);
    const StringTable table = ReadAllHiiStrings(OwnHiiHandle());
    for (efi::StringId id = 1; id < ToStringId(Str::LanguageName) + 50; ++id) {
      const Result<std::u16string> single = FindHiiString(OwnHiiHandle(), id);
      EXPECT_EQ(table.Find(id), single ? std::optional(*single) : std::nullopt) << language << " id " << id;
    }
  }
  // Another driver's package has English only, which stands in for Japanese.
  EXPECT_EQ(ReadAllHiiStrings(other_).Find(300), u"Speed");
}

TEST_F(HiiStringsTest, TheTableNamesEachLanguageInItselfAndWritesOnlyWhatThePackageLacks) {
  const size_t ids = firmware.hii.StringIds();
  Store(kPlatformLangCodes, "en-US;;ru-RU;");
  BuildLanguageTable();
  ASSERT_EQ(LanguageTable().size(), 2u);
  EXPECT_EQ(LanguageTable()[1].code, "ru-RU");
  EXPECT_EQ(GetHiiString(OwnHiiHandle(), LanguageTable()[1].nameToken, "en-US"), u"Русский");
  EXPECT_EQ(firmware.hii.StringIds(), ids);

  // A code of another platform's gets a name of its own, which a rebuild writes only when the table has changed.
  Store(kPlatformLangCodes, "en;ru-RU");
  BuildLanguageTable();
  const efi::StringId english = LanguageTable()[0].nameToken;
  EXPECT_EQ(GetHiiString(OwnHiiHandle(), english, "ru-RU"), u"English");
  EXPECT_EQ(firmware.hii.StringIds(), ids + 1);
  const size_t writes = firmware.hii.stringWrites;
  BuildLanguageTable();
  EXPECT_EQ(firmware.hii.stringWrites, writes) << "the names were written again";
  EXPECT_EQ(GetHiiString(OwnHiiHandle(), english, "ru-RU"), u"English");

  Store(kPlatformLangCodes, "ru-RU;en");
  BuildLanguageTable();
  EXPECT_EQ(LanguageTable()[1].nameToken, english);
  EXPECT_EQ(GetHiiString(OwnHiiHandle(), english, "ru-RU"), u"English");
  EXPECT_EQ(firmware.hii.StringIds(), ids + 1);
}

TEST_F(HiiStringsTest, ANewStringReachesTheLanguagesBehindOneThatThePackageLacks) {
  Store(kPlatformLangCodes, "en-US;fr-FR;de-DE");
  BuildLanguageTable();
  firmware.hii.PutString(other_, 1, u"Deutsch", "de");

  const size_t writes = firmware.hii.stringWrites;
  const efi::StringId id = NewStringInAllLanguages(other_, u"first");
  EXPECT_EQ(firmware.hii.stringWrites - writes, 2u) << "once in each of the package's two languages";
  ASSERT_EQ(SetHiiStringForLanguage(other_, id, "en-US", u"second"), id);
  EXPECT_EQ(GetHiiString(other_, id, "de-DE"), u"first");
  EXPECT_EQ(GetHiiString(other_, id, "en-US"), u"second");
  EXPECT_EQ(SetHiiStringForLanguage(other_, id, "fr-FR", u"third"), kNoString);
}

// Our own strings are read from the package list that the driver brought, but for those that it has written since.
TEST_F(HiiStringsTest, OurPackageReadsAsTheDatabaseHoldsIt) {
  efi::HiiString* database = Locate<efi::HiiString>();
  const auto held = [&](efi::StringId id, const char* language) -> Result<std::u16string> {
    char16_t text[1024];
    size_t size = sizeof text;
    TRY(database->GetString(database, language, OwnHiiHandle(), id, text, &size, nullptr));
    return std::u16string(text);
  };
  const efi::StringId last = ToStringId(Str::LanguageName) + 200;
  SetHiiStringForLanguage(OwnHiiHandle(), ToStringId(Str::LanguageName), "de-DE", u"written since");
  for (const std::string& language : GetSupportedLanguages(OwnHiiHandle())) {
    for (efi::StringId id = 1; id < last; ++id) {
      const Result<std::u16string> expected = held(id, language.c_str());
      const Result<std::u16string> read = FindHiiString(OwnHiiHandle(), id, language);
      if (expected) EXPECT_EQ(read.ValueOr(u"(none)"), *expected) << language << " id " << id;
    }
  }
  EXPECT_EQ(GetHiiString(Str::LanguageName, "de-DE"), u"written since");
  EXPECT_EQ(GetHiiString(Str::LanguageName, "en-US"), u"English");
}

// The database keeps a string that we add to our own package for ourselves in one language; it reads the same as one
// written in each.
TEST_F(HiiStringsTest, APrivateStringOfOurPackageReadsTheSameInEveryLanguageFromOneWrite) {
  Store(kPlatformLangCodes, "en-US;de-DE;ja-JP");
  BuildLanguageTable();
  const auto readsEverywhere = [&](efi::StringId id, std::u16string_view text) {
    EXPECT_TRUE(HoldsInAllLanguages(OwnHiiHandle(), id, text)) << "id " << id;
    for (const char* language : {"en-US", "de-DE", "ja-JP"}) {
      SetCurrentLanguage(language);
      EXPECT_EQ(GetHiiString(OwnHiiHandle(), id), text) << language;
      EXPECT_EQ(GetHiiString(OwnHiiHandle(), id, language), text) << language;
      EXPECT_EQ(ReadAllHiiStrings(OwnHiiHandle()).Find(id), std::optional<std::u16string>(text)) << language;
    }
  };

  size_t writes = firmware.hii.stringWrites;
  const efi::StringId id = NewPrivateString(u"Sprache");
  ASSERT_NE(id, kNoString);
  EXPECT_EQ(firmware.hii.stringWrites - writes, 1u);
  readsEverywhere(id, u"Sprache");
  EXPECT_NE(NewPrivateString(u"Sprache"), id) << "each call has an id of its own";

  writes = firmware.hii.stringWrites;
  EXPECT_EQ(SetStringInAllLanguages(OwnHiiHandle(), id, u"Language"), id);
  EXPECT_EQ(firmware.hii.stringWrites - writes, 1u);
  readsEverywhere(id, u"Language");
  ClearStringInAllLanguages(OwnHiiHandle(), id);
  readsEverywhere(id, u"");

  // A write in one language is the database's again in that language, and only there.
  SetStringInAllLanguages(OwnHiiHandle(), id, u"Language");
  ASSERT_EQ(SetHiiStringForLanguage(OwnHiiHandle(), id, "de-DE", u"Sprache"), id);
  EXPECT_EQ(GetHiiString(OwnHiiHandle(), id, "de-DE"), u"Sprache");
  EXPECT_EQ(GetHiiString(OwnHiiHandle(), id, "ja-JP"), u"Language");
  EXPECT_FALSE(HoldsInAllLanguages(OwnHiiHandle(), id, u"Language"));

  // A string that others may be told of, as a language's name, is in the database in each language.
  writes = firmware.hii.stringWrites;
  const efi::StringId shared = NewStringInAllLanguages(OwnHiiHandle(), u"Sprache");
  EXPECT_EQ(firmware.hii.stringWrites - writes, 3u);
  SetStringInAllLanguages(OwnHiiHandle(), shared, u"Language");
  EXPECT_EQ(firmware.hii.stringWrites - writes, 6u);
}

}  // namespace
}  // namespace engine
