/*
 * Writes small JSON assets to a test device and checks how they become objects: inheritance,
 * references, templates and the errors for broken files. Cake stands for plain data and Lantern
 * for a component inside a template; Describe() ties their fields to the keys of a file, and
 * registration makes the class names usable there. Load() gives the shared asset, while
 * Instantiate() makes separate copies of a template.
 */
#include "engine/assets/asset.h"

#include <gmock/gmock.h>

#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"
#include "support/device.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The values have a gap, while files name a flavour by its text, as in "Sweet".
enum class Flavour { Plain = 0, Sweet = 10 };
ENGINE_ENUM(Flavour, Plain, Sweet)

struct Topping {
    std::string name;
    int amount = 1;

    // The order counts: a topping written as a list, like ["nut", 3], fills name and then amount.
    // Written as an object without an amount, it keeps 1.
    void Describe(Fields& fields) {
        fields("name", name);
        fields("amount", amount);
    }
};

class Cake : public Asset {
public:
    int slices = 8;
    Flavour flavour = Flavour::Plain;
    Color icing;
    std::vector<Topping> toppings;
    // Not owned: two cakes may point at each other.
    const Cake* goes_with = nullptr;
    const ObjectTemplate* box = nullptr;

    void Describe(Fields& fields) override {
        fields("slices", slices);
        fields("flavour", flavour);
        fields("icing", icing);
        fields("toppings", toppings);
        fields("goes_with", goes_with);
        fields("box", box);
    }

private:
    void OnLoaded() override {
        // Runs once the fields are read, and turns a number that parses but makes no sense into an
        // error for its key.
        if (slices < 1) Reject("slices", "too few");
    }
};
REGISTER_TYPE(Cake);

class Lantern : public Component {
public:
    float fuel = 1;
    Ref<SceneObject> flame;
    std::vector<Ref<Lantern>> others;
    Call on_empty;
    // Summed in OnCreate, so it shows whether the other lanterns had their values by then.
    float others_fuel_at_creation = 0;

    void Describe(Fields& fields) override {
        fields("fuel", fuel);
        fields("flame", flame);
        fields("others", others);
        fields("on_empty", on_empty);
        fields.Operation("Refill", this, &Lantern::Refill);
    }

private:
    void Refill(int amount) { fuel += static_cast<float>(amount); }
    void OnCreate() override {
        for (const Lantern* other : others) others_fuel_at_creation += other->fuel;
    }
};
REGISTER_TYPE(Lantern);

class AssetTest : public testing::Test {
protected:
    test::Devices devices;
    test::Device& device = devices.Add();
};

TEST_F(AssetTest, DataExtendsOtherDataAndMayReferInACircle) {
    device.WriteAsset("cakes/base",
                      R"({"abstract": true, "class": "Cake", "flavour": "Sweet", "slices": 4})");
    // The null drops the inherited 4 and brings back the class's own 8.
    device.WriteAsset("cakes/b",
                      R"({"extends": "cakes/base", "goes_with": "cakes/a", "slices": null})");
    device.WriteAsset("cakes/a", R"({"extends": "cakes/base", "goes_with": "cakes/b", // a comment
        "icing": "#ff000080", "toppings": [["nut", 3], {"name": "fig"}],
        "box": {"components": {"Lantern": {"fuel": 7}}}})");

    // The abstract base is left out, which leaves two, and a comes first although b was written
    // before it.
    const std::vector<const Cake*> cakes = LoadAll<Cake>("cakes");
    ASSERT_EQ(cakes.size(), 2u);
    const Cake& a = *cakes[0];
    EXPECT_EQ(&a, &Load<Cake>("cakes/a"));
    EXPECT_EQ(a.goes_with->goes_with, &a);
    EXPECT_EQ(a.slices, 4);
    EXPECT_EQ(a.goes_with->slices, 8);
    EXPECT_EQ(a.flavour, Flavour::Sweet);
    EXPECT_EQ(a.icing, (Color{1, 0, 0, 128 / 255.f}));
    EXPECT_THAT(a.toppings,
                ElementsAre(testing::FieldsAre("nut", 3), testing::FieldsAre("fig", 1)));
    EXPECT_EQ(a.box->Find<Lantern>()->fuel, 7);
    // A template written in place has no path, so its id comes from its owner's path and the key.
    EXPECT_EQ(a.box->Id(), StableHash("cakes/a#box"));
}

TEST_F(AssetTest, ACopysReferencesPointIntoTheCopy) {
    device.WriteAsset("t/lantern", R"({"components": {"Lantern": {"flame": "Flame"}},
        "children": {"Flame": {"position": [0, 1, 0]}}})");
    // The delimiter j is needed because the text has Refill(5) followed by a quote, which would
    // end a plain raw string.
    device.WriteAsset("t/pair", R"j({"extends": "t/lantern",
        "components": {"Lantern": {"others": ["Spare#1", "Spare#2"], "on_empty": "Spare#2:Lantern.Refill(5)"}},
        "children": {
            "Spare#1": {"extends": "t/lantern", "active": false, "components": {"Lantern": {"fuel": 3}}},
            "Spare#2": "t/lantern"}})j");
    const auto& pair = Load<ObjectTemplate>("t/pair");
    Lantern& first = Instantiate(pair).Require<Lantern>();
    Lantern& second = Instantiate(pair, {5, 0, 0}).Require<Lantern>();

    EXPECT_EQ(second.Object().Source(), &pair);
    EXPECT_EQ(second.flame->Position(), (Vec3{5, 1, 0}));
    // Several objects here are called Flame, and each lantern must get the one below itself.
    EXPECT_EQ(second.others[0]->flame->Parent(), &second.others[0]->Object());
    EXPECT_FALSE(second.others[0]->IsRunning());
    // Spare#1 gives 3 although it is inactive, and Spare#2 gives the default 1.
    EXPECT_EQ(second.others_fuel_at_creation, 4);
    // Reaches this copy's own Spare#2, where 1 + 5 = 6, while the one in the first copy stays at
    // 1.
    second.on_empty();
    EXPECT_EQ(second.others[1]->fuel, 6);
    EXPECT_EQ(first.others[1]->fuel, 1);
}

TEST_F(AssetTest, ABrokenAssetIsRefusedWithFileKeyAndReason) {
    device.WriteAsset("t/empty", "{}");
    device.WriteAsset("t/loop", R"({"extends": "t/loop"})");
    device.WriteAsset("t/nest", R"({"children": {"inner": "t/nest"}})");
    // The file names no class, so loading it here settles it as a template, which the case that
    // refers to it as a Cake relies on.
    Load<ObjectTemplate>("t/empty");
    // Places in a list count from 0, so toppings.1 is the second topping.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"slices": )", ".json: parse error at line 1"},
        {R"({"slice": 1})", ".json: slice: unknown key"},
        {R"({"slices": 1.5})", ".json: slices: expected a whole number"},
        {R"({"slices": 9999999999})", "slices: the number is out of range"},
        {R"({"slices": 0})", ".json: slices: too few"},
        {R"({"class": "Pie"})", "class: unknown class of asset \"Pie\""},
        {R"({"flavour": "Sour"})", "flavour: expected one of Plain, Sweet"},
        {R"({"toppings": [{}, {"name": 2}]})", "toppings.1.name: expected a text"},
        {R"({"goes_with": "nothing"})", "goes_with: there is no asset \"nothing\""},
        {R"({"goes_with": "t/../t/empty"})", "goes_with: there is no asset"},
        {R"({"goes_with": "t/empty"})", "goes_with: expected a Cake, not a ObjectTemplate"},
        {R"({"box": "t/loop"})", "t/loop.json: extends: \"t/loop\" extends itself"},
        {R"({"box": "t/nest"})", "t/nest.json: inner: the template contains itself"},
        {R"({"box": {"components": {"Lamp": {}}}})", "box.components.Lamp: unknown component"},
        {R"({"box": {"components": {"Lantern": {"flame": "Wick"}}}})",
         "Lantern.flame: there is no object \"Wick\""},
        {R"({"box": {"components": {"Lantern": {"others": ["a"]}}, "children": {"a": {}}}})",
         "others.0: \"a\" has no Lantern"},
        {R"({"box": {"components": {"Lantern": {"on_empty": "Lantern.Smash"}}}})",
         "on_empty: Lantern has no operation Smash"},
    };
    int number = 0;
    for (const auto& [json, reason] : cases) {
        // A path of its own for each case, so no earlier result can answer for it.
        const std::string path = Format("cakes/{}", number++);
        device.WriteAsset(path, json);
        for (int attempt = 0; attempt < 2; ++attempt) {  // nothing half-made is remembered
            EXPECT_THAT([&] { Load<Cake>(path); },
                        testing::ThrowsMessage<AssetError>(HasSubstr(reason)));
        }
    }
}

}  // namespace
}  // namespace engine
