#include "game/tuning/car_number.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/scene_file.h"
#include "engine/core/component_registry.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/render/text_display.h"
#include "game/tuning/car_chasis_renderer.h"
#include "game/tuning/car_number_text.h"

namespace {

// A car whose plate event is wired to its plate text in content, with a tagged body renderer.
constexpr const char* CAR = R"({"objects": [
  {"id": "car", "name": "Car", "components": [{"type": "CarNumber", "fields": {"onNumberUpdate": {"calls": [
      {"target": {"ref": "plate", "component": "CarNumberText"}, "method": "UpdateNumber"}]}}}]},
  {"id": "plate", "name": "Plate", "parent": "car",
   "components": [{"type": "TextDisplay"}, {"type": "CarNumberText"}]},
  {"id": "body", "name": "Body", "parent": "car",
   "components": [{"type": "MeshRenderer"}, {"type": "CarChasisRenderer", "fields": {"materialIndex": 2}}]}
]})";

engine::SceneObject* Child(engine::SceneObject& parent, const char* name) {
    engine::Transform* t = parent.transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

TEST(CarNumber, AuthoredListenersAndCodeListenersReceiveThePlate) {
    engine::SceneLoadResult loaded = engine::BuildSceneFromText(CAR, "car.json", "Car", -1);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    engine::SceneObject* car = loaded.scene->Find("Car");
    ASSERT_TRUE(car);
    auto* number = car->GetComponent<CarNumber>();
    ASSERT_TRUE(number);
    std::vector<std::string> heard;
    number->onNumberUpdate.listeners.Add([&](std::string text) { heard.push_back(text); });

    // Through the bound method, as another authored event would call it.
    ASSERT_TRUE(engine::ComponentRegistry::CallMethod(*number, "UpdateNumber", std::string("ZU 42")));
    EXPECT_EQ(Child(*car, "Plate")->GetComponent<engine::TextDisplay>()->text, "ZU 42");
    EXPECT_EQ(heard, std::vector<std::string>{"ZU 42"});

    // The tagged renderer reads its slot from content and finds the renderer beside it.
    auto* body = Child(*car, "Body")->GetComponent<CarChasisRenderer>();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->materialIndex, 2);
    EXPECT_EQ(body->Renderer(), Child(*car, "Body")->GetComponent<engine::MeshRenderer>());

    // A copy of the car paints its own plate, and its code listeners start empty.
    engine::SceneObject* copy = engine::Instantiate(*car);
    ASSERT_TRUE(copy);
    copy->GetComponent<CarNumber>()->UpdateNumber("COPY");
    EXPECT_EQ(Child(*copy, "Plate")->GetComponent<engine::TextDisplay>()->text, "COPY");
    EXPECT_EQ(Child(*car, "Plate")->GetComponent<engine::TextDisplay>()->text, "ZU 42");
    EXPECT_EQ(heard.size(), 1u);
}

TEST(CarNumber, ABrokenListenerIsLoggedAndTheOthersStillRun) {
    engine::SceneLoadResult loaded = engine::BuildSceneFromText(CAR, "car.json", "Car", -1);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    engine::SceneObject* car = loaded.scene->Find("Car");
    auto* number = car->GetComponent<CarNumber>();
    auto* text = Child(*car, "Plate")->GetComponent<CarNumberText>();
    // A target without the method first, then one without a target.
    number->onNumberUpdate.calls.insert(number->onNumberUpdate.calls.begin(),
                                        CarNumber::StringEvent::Call{engine::Ref<engine::Component>(number), "Paint"});
    number->onNumberUpdate.calls.push_back({});

    engine::Log::Capture log;
    number->UpdateNumber("B 1");
    EXPECT_EQ(text->GetComponent<engine::TextDisplay>()->text, "B 1");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("Paint"));

    // A plate text on an object without a display logs and does nothing.
    log.Clear();
    Child(*car, "Body")->AddComponent<CarNumberText>()->UpdateNumber("X");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

}  // namespace
