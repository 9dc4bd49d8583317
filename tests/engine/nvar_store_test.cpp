#include "engine/variables/nvar_store.h"

#include "tests/engine/nvar_image.h"
#include "tests/firmware/fixture.h"

namespace engine {
namespace {

constexpr VariableId kWanted{u"Setup", "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid};
constexpr uint8_t kDataOnly = 0x88;

NvarVersion With(NvarVersion record, uint8_t attributes, bool linked = false) {
  record.attributes = attributes;
  record.linked = linked;
  return record;
}

// A variable that was updated twice, the second time with a checksum.
Bytes ThreeVersions() {
  return NvarImage({With(NvarVariable(kWanted, Bytes{1}), 0x84, true),
                    {.body = {2}, .attributes = kDataOnly, .linked = true},
                    {.body = {3}, .attributes = kDataOnly, .summed = true}});
}

Bytes Patched(Bytes image, ptrdiff_t position, uint8_t value) {
  (position < 0 ? image.end() : image.begin())[position] = value;
  return image;
}

Bytes WithGuidTable(const Bytes& records) {
  return ByteWriter().Append(records).Append(Bytes(32, 0xFF)).Write(kWanted.vendor).Write(Guid{}).Take();
}

TEST(NvarStoreTest, FindsTheNewestIntactVersion) {
  const NvarVersion good = NvarVariable(kWanted, Bytes{7});
  const NvarVersion other = NvarVariable(kWanted, Bytes{8});
  const struct {
    const char* name;
    Bytes image;
    Bytes data;
  } kCases[] = {
      {"three versions", ThreeVersions(), {3}},
      {"the third fails its checksum", Patched(ThreeVersions(), -5, 9), {2}},
      {"the third asks for no checksum", Patched(Patched(ThreeVersions(), -5, 9), -4, 0), {9}},
      {"extended header larger than the record", Patched(ThreeVersions(), -1, 1), {2}},
      {"8-bit name, GUID in the table", WithGuidTable(NvarImage({{{1, 'S', 'e', 't', 'u', 'p', 0, 7}, 0x82}})), {7}},
      {"another GUID of the table", WithGuidTable(NvarImage({{{0, 'S', 'e', 't', 'u', 'p', 0, 7}, 0x82}})), {}},
      {"GUID beyond the image", NvarImage({{{200, 'S', 'e', 't', 'u', 'p', 0, 7}, 0x82}}), {}},
      {"a longer name first", NvarImage({NvarVariable({u"Setup2", kWanted.vendor}, Bytes{8}), good}), {7}},
      {"deleted and erased records first", NvarImage({With(other, 0x04), With(other, 0xFF), good}), {7}},
      {"a wrong signature first", Patched(NvarImage({other, good}), 0, 'X'), {7}},
      {"a size that runs past the end first", Patched(NvarImage({other, good}), 5, 0x7F), {}},
      {"a link into the record itself", Patched(ThreeVersions(), 6, 0), {}},
  };
  for (const auto& test : kCases) {
    const std::optional<ByteSpan> data = GetNvarVariable(test.image, kWanted.name, kWanted.vendor);
    EXPECT_EQ(ToBytes(data.value_or(ByteSpan())), test.data) << test.name;
  }
}

TEST(NvarStoreTest, NoDamageLeadsOutsideTheImage) {
  const Bytes whole = ThreeVersions();
  for (size_t position = 0; position < whole.size(); ++position) {
    for (const Bytes& image : {Patched(whole, position, 0), Patched(whole, position, 0x9C),
                               Bytes(whole.begin(), whole.begin() + position)}) {
      const std::optional<ByteSpan> data = GetNvarVariable(image, kWanted.name, kWanted.vendor);
      EXPECT_TRUE(!data ||
                  (data->data() >= image.data() && data->data() + data->size() <= image.data() + image.size()));
    }
  }
}

}  // namespace
}  // namespace engine
