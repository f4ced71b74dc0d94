// Templates: cloning copies fields and remaps references into the copy;
// template files report errors by file and field and load what they can.
#include "platform/core/log.hpp"
#include "platform/res/prefab.hpp"
#include "platform/res/registry.hpp"
#include "support/world_fixture.hpp"

namespace {

// Has one field of each kind a template must carry: a number, a string, a reference to an object,
// one to a component, and a list of references. One further member is kept out of Fields() to show
// what cloning leaves behind.
class Linker : public eng::ComponentT<Linker> {
 public:
  static constexpr const char* kTypeName = "Linker";
  float speed = 1;
  std::string label;
  eng::Ref<eng::GameObject> target;
  eng::Ref<eng::Text> text;
  std::vector<eng::Ref<eng::GameObject>> nodes;
  int runtimeCounter = 0;  // not serialised
  // The strings are the keys used in the template text. A member missing from this tuple is
  // neither loaded nor cloned and keeps its initialiser in a copy.
  static auto Fields() {
    return std::tuple{eng::Field("speed", &Linker::speed), eng::Field("label", &Linker::label),
                      eng::Field("target", &Linker::target), eng::Field("text", &Linker::text),
                      eng::Field("nodes", &Linker::nodes)};
  }
};

class Templates : public kelvo_test::WorldTest {
 protected:
  // The parser finds component types by name, so Linker has to be registered before a test parses
  // a template that uses it.
  void SetUp() override {
    WorldTest::SetUp();
    eng::ComponentRegistry::Register<Linker>();
  }
};

// A value starting with "@" is a path from the template's root: "@inner/deep" reaches a
// grandchild. In the "text" field "@caption" stands for the Text component on that object, not the
// object itself. The targets are children of the object holding the references, so they can be
// resolved only once the children exist.
constexpr const char* kTemplate = R"({
  "name": "panel",
  "components": [{"type": "Linker", "speed": 2.5, "label": "hi",
                  "target": "@inner/deep", "text": "@caption", "nodes": ["@inner", "@caption", "@missing"]}],
  "children": [
    {"name": "inner", "active": false, "children": [{"name": "deep"}]},
    {"name": "caption", "components": [{"type": "Text", "text": "Hello", "fontSize": 40}]}
  ]
})";

TEST_F(Templates, CloneCopiesFieldsAndRemapsReferencesIntoTheCopy) {
  auto proto = eng::Prefabs::Parse(kTemplate, "test.prefab");
  ASSERT_TRUE(proto);
  eng::GameObject* a = eng::Prefabs::Instantiate(*proto);
  // The second copy is made from the first, not from the template, so references must survive
  // being remapped twice.
  eng::GameObject* b = eng::Prefabs::Instantiate(*a);
  for (eng::GameObject* copy : {a, b}) {
    auto* l = copy->GetComponent<Linker>();
    ASSERT_TRUE(l);
    EXPECT_EQ(copy->Name(), "panel");
    EXPECT_FLOAT_EQ(l->speed, 2.5f);
    EXPECT_EQ(l->label, "hi");
    // The expected object is looked up inside the same copy. A reference still pointing into the
    // template, or from b into a, would fail here.
    EXPECT_EQ(l->target.Get(), copy->Find("inner/deep"));
    EXPECT_EQ(l->text.Get(), copy->Find("caption")->GetComponent<eng::Text>());
    // The unresolved third entry keeps its place, so list positions still match the template.
    ASSERT_EQ(l->nodes.size(), 3u);
    EXPECT_EQ(l->nodes[0].Get(), copy->Find("inner"));
    EXPECT_FALSE(l->nodes[2]);                        // "@missing" names nothing: an empty entry
    EXPECT_FALSE(copy->Find("inner")->ActiveSelf());  // inactive parts are copied as they are
    EXPECT_EQ(copy->Find("caption")->GetComponent<eng::Text>()->fontSize, 40);
  }
  EXPECT_GE(eng::Log::CountContaining(eng::LogLevel::Error, "@missing"), 1);
}

TEST_F(Templates, RuntimeFieldsStartAtDefaultsAndOutsideReferencesStay) {
  auto* outside = eng::GameObject::Create("outside");
  auto* src = eng::GameObject::Create("src");
  auto* l = src->AddComponent<Linker>();
  l->runtimeCounter = 7;
  l->speed = 3;
  // This object is not below src, so the copy has no counterpart for it and the reference must be
  // kept unchanged.
  l->target = outside;
  eng::GameObject* copy = eng::Prefabs::Instantiate(*src);
  auto* c = copy->GetComponent<Linker>();
  // The copy gets a fresh component and the listed fields are then carried over, so the 7 set on
  // the source does not appear.
  EXPECT_EQ(c->runtimeCounter, 0);
  EXPECT_FLOAT_EQ(c->speed, 3);
  EXPECT_EQ(c->target.Get(), outside);
}

TEST_F(Templates, MalformedFieldsAreNamedAndTheRestLoads) {
  auto proto = eng::Prefabs::Parse(R"({"name": "x",
      "components": [{"type": "Linker", "speed": "fast", "label": "ok"}, {"type": "NoSuchThing"}],
      "children": [{"name": "kid", "transform": {"pos": [1, 2]}}]})",
                                   "bad.prefab");
  ASSERT_TRUE(proto);
  auto* l = proto->GetComponent<Linker>();
  ASSERT_TRUE(l);
  // "fast" is not a number, so the field is left alone, and the label after it is still read.
  EXPECT_FLOAT_EQ(l->speed, 1);  // default kept
  EXPECT_EQ(l->label, "ok");
  // The child survives although its position has two numbers.
  EXPECT_TRUE(proto->Find("kid"));
  // Three separate problems each name the file: the speed value, the unknown component type and
  // the short position.
  EXPECT_GE(eng::Log::CountContaining(eng::LogLevel::Error, "bad.prefab"), 3);
  EXPECT_GE(eng::Log::CountContaining(eng::LogLevel::Error, "speed"), 1);
  EXPECT_GE(eng::Log::CountContaining(eng::LogLevel::Error, "NoSuchThing"), 1);
}

TEST_F(Templates, TextThatIsNotJsonGivesNothingAndAnError) {
  // With no readable tree there is nothing to load partially, so the result is empty, unlike the
  // template with bad fields above.
  EXPECT_FALSE(eng::Prefabs::Parse("{ nope", "broken.prefab"));
  EXPECT_GE(eng::Log::CountContaining(eng::LogLevel::Error, "broken.prefab"), 1);
}

}  // namespace
