/*
 * Applies a tuning look to one car model and keeps that look, with the car's unlocked options, in
 * GameData. Initialize gathers the renderers, wheels and parts and reads the unlocks; Load then
 * chooses the stored or the factory look and hands it to ApplyState, which calls the setters of
 * the offered categories. The setters record what they accept in currentState_ and change the
 * model to match. savedState_ is the look Revert returns to, and Save moves currentState_ into it.
 * storedUnlockedParts_ does the same for unlocks when a transaction is rolled back.
 */
#include "game/tuning/tuning_controller.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/prefs/prefs.h"
#include "game/data/game_data.h"
#include "game/interaction/interactive_car_part.h"
#include "game/shell/utilities.h"
#include "game/tuning/car_wheel_renderer.h"
#include "game/tuning/material_painter.h"
#include "packages/pool/template_pool.h"
#include "packages/vehicle/car_rigidbody.h"

ENGINE_COMPONENT(TuningController);
ENGINE_BIND_METHOD(TuningController, Load);
ENGINE_BIND_METHOD(TuningController, Save);
ENGINE_BIND_METHOD(TuningController, Revert);
ENGINE_BIND_METHOD(TuningController, ApplyCurrentState);

namespace {

constexpr const char* LOG = "tuning";
// Appended to a car's state key to keep a stored state that no longer reads.
constexpr const char* CORRUPT_SUFFIX = ".corrupt";

// Turns the raw pointers of a component search into weak handles, because the lists outlive the
// call and a component may be destroyed in the meantime.
template <class T>
std::vector<engine::Ref<T>> RefsOf(const std::vector<T*>& components) {
    return {components.begin(), components.end()};
}

// Resolves the handles for immediate use and drops the dead ones. The order is kept, which matters
// to TintAndShare: it takes its source material from the first entry.
template <class T>
std::vector<T*> LiveOf(const std::vector<engine::Ref<T>>& refs) {
    std::vector<T*> alive;
    alive.reserve(refs.size());
    for (const auto& ref : refs)
        if (T* component = ref.Get()) alive.push_back(component);
    return alive;
}

// The live children of an object, taken before any of them is moved or destroyed.
std::vector<engine::SceneObject*> LiveChildren(const engine::SceneObject& object) {
    std::vector<engine::SceneObject*> children;
    for (engine::Transform* child : object.transform().children())
        if (child && child->Alive() && child->gameObject().Alive()) children.push_back(&child->gameObject());
    return children;
}

// The template roots of a list of model options, the preferred index first, without repeats.
std::vector<const engine::SceneObject*> CandidateTemplates(const std::vector<PrefabConfig>& options,
                                                           size_t preferred) {
    // With option roots A, B, A and preferred 1 the result is B, A. Options without a model are
    // left out, and a preferred index past the end adds nothing of its own.
    std::vector<const engine::SceneObject*> roots;
    auto add = [&roots](const PrefabConfig& option) {
        const engine::SceneObject* root = option.prefab ? option.prefab->root() : nullptr;
        if (root && std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    };
    if (preferred < options.size()) add(options[preferred]);
    for (const PrefabConfig& option : options) add(option);
    return roots;
}

// Places an attached model below its parent the way its option describes.
void PlaceModel(engine::SceneObject& model, engine::Vector3 position, engine::Vector3 eulerDegrees, float scale) {
    // All three values are written each time, because a model taken from the pool may still carry
    // the placement of its last use.
    engine::Transform& t = model.transform();
    t.SetLocalPosition(position);
    t.SetLocalRotation(engine::Quaternion::Euler(eulerDegrees));
    t.SetLocalScale(engine::Vector3(scale, scale, scale));
}

}  // namespace

// ---- records --------------------------------------------------------------------------------

TuningController::ControllerVariables::ControllerVariables(const vehicle::CarController& controller)
    : engineTorque(controller.engineTorque),
      engineInertia(controller.engineInertia),
      maxSpeed(controller.maxSpeed),
      brakeTorque(controller.brakeTorque),
      useExhaustFlame(controller.useExhaustFlame) {
    // Without a rigidbody the mass keeps its initial value.
    if (const vehicle::CarRigidbody* body = controller.rigidbody()) mass = body->mass;
}

TuningController::~TuningController() = default;

// ---- keys -----------------------------------------------------------------------------------

std::string TuningController::Tag(std::string_view carID) {
    // The look is stored under the decimal text of the id's hash, so a different hash or id would
    // no longer find looks already saved.
    return std::to_string(Utilities::GetHashCode(carID));
}

std::string TuningController::PartsTag(std::string_view carID) {
    // The suffix is added before hashing, which derives the key of the unlocks separately from the
    // key of the look.
    return std::to_string(Utilities::GetHashCode(std::string(carID) + "_unlocked"));
}

// Reads a stored look by car id alone, with no car model needed. The result is empty both when
// nothing is stored and when the text does not read; unlike Load, it neither falls back to the
// factory look nor sets the text aside.
std::optional<TuningState> TuningController::GetTuningState(std::string_view carId) {
    std::optional<std::string> text = GameData::GetString(Tag(carId), std::nullopt);
    if (!text) return std::nullopt;
    return TuningState::FromJson(*text);
}

// ---- life of a car model ----------------------------------------------------------------------

void TuningController::Initialize() {
    // Body and glass renderers and plates are painted even while hidden (a closed hood, a
    // plate on an inactive rear); parts and wheels only count when they are in use.
    chasisRenderers = RefsOf(GetComponentsInChildren<CarChasisRenderer>(true));
    toneRenderers = RefsOf(GetComponentsInChildren<CarToneRenderer>(true));
    carNumbers = RefsOf(GetComponentsInChildren<CarNumberText>(true));
    carParts = RefsOf(GetComponentsInChildren<CarPart>(false));
    wheelColliders = RefsOf(GetComponentsInChildren<vehicle::WheelCollider>(false));
    carController = engine::Ref<vehicle::CarController>(GetComponent<vehicle::CarController>());
    carNumber = engine::Ref<CarNumber>(GetComponentInChildren<CarNumber>(true));
    improvementsContainer = engine::Ref<CarImprovementsContainer>(GetComponentInChildren<CarImprovementsContainer>(false));

    // Both looks start blank here and Load fills them, so running Initialize again after Load
    // discards the loaded look.
    savedState_ = TuningState();
    currentState_ = TuningState();

    // Captured before anything is tuned, because RecalculateControllerValues writes these figures
    // back at each apply and they must be the car's own.
    defaultControllerVariables =
        carController ? ControllerVariables(*carController.Get()) : ControllerVariables();

    // A record that repeats a category (never written by the game, but possible in an edited
    // save) keeps every index: the lists are joined in record order.
    unlockedParts_.Clear();
    // Set replaces the whole list of a category, so the indices found so far are copied first and
    // the new ones appended: wheel records holding 1 and then 3 end up as 1, 3.
    for (SavedConfig& saved : GameData::GetArray<SavedConfig>(PartsPrefsTag(), {})) {
        std::vector<int32_t> parts;
        if (const std::vector<int32_t>* existing = unlockedParts_.Find(saved.category)) parts = *existing;
        parts.insert(parts.end(), saved.parts.begin(), saved.parts.end());
        unlockedParts_.Set(saved.category, std::move(parts));
    }
    // What was just read is by definition what the store holds, so it is the first list a rollback
    // can return to.
    storedUnlockedParts_ = unlockedParts_;
}

// Needs Initialize to have run: the setters work on the references it gathers, and the Save of a
// first load writes out the unlock list it reads. An empty stored text counts as no look at all,
// so it is not kept as an unreadable copy.
void TuningController::Load() {
    const std::string tag = Tag(carId);
    std::optional<TuningState> stored;
    if (std::optional<std::string> text = GameData::GetString(tag, std::nullopt); text && !text->empty()) {
        stored = TuningState::FromJson(*text);  // logs a text that does not read
        if (!stored) {
            // The player's look is not thrown away: the unreadable text stays in the store under
            // its own key (an earlier copy there is kept), and the car starts from its factory
            // look.
            const std::string corruptKey = tag + CORRUPT_SUFFIX;
            if (!GameData::HasKey(corruptKey)) GameData::SetString(corruptKey, *text);
            engine::Log::ErrorFormat(LOG, "Saved look of car {0} is unreadable; kept under {1}", carId,
                                     corruptKey);
        }
    }

    // savedState_ and currentState_ are kept as separate states, so trying out options changes the
    // current look while Revert still has the stored one.
    if (stored) {
        savedState_ = *stored;
        currentState_ = stored->Clone();
    } else {
        if (!config) engine::Log::ErrorFormat(LOG, "Car {0} has no tuning config", carId);
        savedState_ = config ? config->DefaultState() : TuningState();
        currentState_ = config ? config->DefaultState() : TuningState();
        Save();  // a car's first load stores its factory look
    }
    ApplyState(currentState_);
}

// Hands the complete list to GameData, replacing the earlier records. Both callers follow it with
// GameData::Save, which does the writing and reports the result.
void TuningController::StoreUnlockedParts() {
    std::vector<SavedConfig> records;
    records.reserve(unlockedParts_.Size());
    for (const auto& [category, parts] : unlockedParts_) records.emplace_back(category, parts);
    GameData::SetArray(PartsPrefsTag(), records);
}

// Keeps savedState_ and storedUnlockedParts_ in step with what was really stored. Outside a
// transaction the result of the write decides at once, and a failed write leaves the stored list
// as it was; inside one the decision waits for the commit or rollback.
void TuningController::TrackStoredUnlocks(bool saved) {
    if (engine::Prefs::InTransaction()) {
        // Part of a larger change (an apply that spends money): known stored once it commits.
        auto previous = std::make_shared<TuningState>(savedState_.Clone());
        // A weak handle, since the car model may be destroyed before the transaction ends; the
        // callback then does nothing.
        engine::Ref<TuningController> self(this);
        engine::Prefs::AfterTransaction([self, previous](bool committed) {
            if (!self) return;
            TuningController& car = *self.Get();
            if (committed) {
                car.storedUnlockedParts_ = car.unlockedParts_;
            } else {
                // The look being tried in currentState_ is left alone; only the saved look and the
                // unlocks go back. If the store held wheel 1 and the transaction unlocked wheel 3,
                // the list 1, 3 becomes 1 again.
                car.savedState_ = previous->Clone();
                car.unlockedParts_ = car.storedUnlockedParts_;
            }
        });
    } else if (saved) {
        storedUnlockedParts_ = unlockedParts_;
    }
}

// Stores the unlocks without the look, so changes the player is still trying out stay unsaved and
// Revert can still drop them.
bool TuningController::SaveUnlockedParts() {
    StoreUnlockedParts();
    bool saved = GameData::Save();
    TrackStoredUnlocks(saved);
    return saved;
}

bool TuningController::Save() {
    StoreUnlockedParts();
    GameData::SetString(Tag(carId), currentState_.Serialize());
    // State and unlocks go out in one write of the main store.
    bool saved = GameData::Save();
    // Must come before savedState_ is replaced, because inside a transaction it copies the old
    // savedState_ as the look to return to on a rollback.
    TrackStoredUnlocks(saved);
    savedState_ = currentState_.Clone();
    return saved;
}

// Runs the setters of the offered categories; the recorded value of any other category stays as it
// is. Engine values are put back last, whether or not the car has a config.
void TuningController::ApplyState(const TuningState& state) {
    // A copy: the setters write into currentState, which may be the state passed in.
    const TuningState s = state;
    if (config) {
        const TuningConfig& c = *config;
        // The colour goes before the material because SetChasisMaterial paints with the colour
        // recorded in currentState_; this way it already finds the new one. The wheel colour and
        // wheel model follow the same order.
        if (c.chasisColor) SetChasisColor(s.chasisColor);
        if (c.chasisMaterial) SetChasisMaterial(s.chasisMaterial);
        if (c.wheelColor) SetWheelColor(s.wheelColor);
        if (c.wheels) SetWheel(s.wheel);
        if (c.glassColor) SetGlassColor(s.glassColor);
        if (c.doors) SetDoors(s.door);
        if (c.wheelCamber) {
            SetFrontCamber(s.frontCamber);
            SetRearCamber(s.rearCamber);
        }
        if (c.clirrens) {
            SetFrontClirrens(s.frontClirrens);
            SetRearClirrens(s.rearClirrens);
        }
        if (c.carNumber) SetCarNumber(s.carNumber);
        if (c.improvements) SetImprovements(s.improvement);
    }
    RecalculateControllerValues();
}

void TuningController::ApplyCurrentState() { ApplyState(currentState_); }

// Drops the unsaved look and redraws the car from a fresh copy of the saved one. Unlocks are not
// touched.
void TuningController::Revert() {
    currentState_ = savedState_.Clone();
    ApplyState(currentState_);
}

// ---- unlocks --------------------------------------------------------------------------------

void TuningController::Unlock(const BaseConfig& option) {
    // Changes the list in memory only; Save or SaveUnlockedParts must follow to keep it. An option
    // marked as always locked is ignored, and an index unlocked twice is simply listed twice,
    // which the lookup does not mind.
    if (option.lockedAlways) return;
    std::vector<int32_t> parts;
    if (const std::vector<int32_t>* existing = unlockedParts_.Find(option.category)) parts = *existing;
    parts.push_back(option.index);
    unlockedParts_.Set(option.category, std::move(parts));
}

bool TuningController::IsConfigPrimaryUnlocked(const BaseConfig& option) const {
    // An option without a primary lock needs no record; any other counts as open only when its
    // index is listed under its category. The secondary lock is not considered here.
    if (option.primaryLock == ::LockType::NONE) return true;
    const std::vector<int32_t>* parts = unlockedParts_.Find(option.category);
    return parts && std::find(parts->begin(), parts->end(), option.index) != parts->end();
}

bool TuningController::IsConfigUnlocked(const BaseConfig& option) const {
    // The order decides the outcome: a default option is available even when it is marked as
    // always locked, and for the others both the secondary and the primary lock must be open.
    if (option.IsDefaultConfig()) return true;
    if (option.lockedAlways) return false;
    if (!option.SecondaryUnlocked()) return false;
    return IsConfigPrimaryUnlocked(option);
}

void TuningController::RecalculateControllerValues() {
    // Performance tiers would add their amounts to this copy; a tuning state selects none, so
    // the car simply gets its captured values back.
    ControllerVariables values = defaultControllerVariables;
    // Four of the captured values are written; the mass and the exhaust flame flag are not put
    // back here.
    vehicle::CarController* controller = carController.Get();
    if (!controller) return;
    controller->maxSpeed = values.maxSpeed;
    controller->engineTorque = values.engineTorque;
    controller->engineInertia = values.engineInertia;
    controller->brakeTorque = values.brakeTorque;
}

// ---- setters --------------------------------------------------------------------------------

int32_t TuningController::ClampIndex(int32_t index, size_t count, std::string_view category) const {
    // Brings an index from a menu or an old save into the list: with 3 options, -2 becomes 0 and 7
    // becomes 2. An empty list has no valid index, so the result is -1, which callers must check
    // before using it.
    if (count == 0) {
        engine::Log::ErrorFormat(LOG, "Car {0} offers no {1} options", carId, category);
        return -1;
    }
    const int32_t last = count > static_cast<size_t>(std::numeric_limits<int32_t>::max())
                             ? std::numeric_limits<int32_t>::max()
                             : static_cast<int32_t>(count) - 1;
    return std::clamp(index, 0, last);
}

// Takes the material in the first holder's slot, tints a copy and puts that copy into the slot of
// each holder, so the holders are expected to share one paint. An empty list is no error, while a
// first holder without a renderer, valid slot or material is logged and leaves the car unchanged.
template <class Holder>
void TuningController::TintAndShare(const std::vector<Holder*>& holders, engine::Color color) {
    if (holders.empty()) return;
    Holder* first = holders.front();
    engine::MeshRenderer* renderer = first->Renderer();
    std::shared_ptr<engine::Material> source;
    if (renderer && first->materialIndex >= 0 &&
        static_cast<size_t>(first->materialIndex) < renderer->sharedMaterials().size())
        source = renderer->sharedMaterials()[static_cast<size_t>(first->materialIndex)];
    if (!source) {
        engine::Log::ErrorFormat(LOG, "{0} has no material in slot {1} to tint", first->name(),
                                 first->materialIndex);
        return;
    }
    // One tinted copy, shared by every holder, so the parts of one car stay one paint.
    std::shared_ptr<engine::Material> tinted = MaterialPainter::ApplyTint(source, color, true);
    for (Holder* holder : holders) MaterialPainter::ApplyMaterial(tinted, holder->materialIndex, holder->Renderer(), true);
}

void TuningController::SetChasisMaterial(int32_t material) {
    if (!config) return;
    const int32_t index = ClampIndex(material, config->chasisMaterialConfigs.size(), "body material");
    if (index < 0) return;
    // Recorded before the material is checked, so an option without one is still the chosen option
    // while the car keeps its previous paint.
    currentState_.chasisMaterial = index;
    const MaterialConfig& option = config->chasisMaterialConfigs[static_cast<size_t>(index)];
    if (!option.material) {
        engine::Log::ErrorFormat(LOG, "Body material {0} of car {1} has no material", index, carId);
        return;
    }
    // Colour is applied only when the option accepts it and the car offers body colours at all.
    const bool tinted = option.colorable && config->chasisColor;
    // A copy is painted, so the material asset that the option refers to keeps its own look.
    std::shared_ptr<engine::Material> paint = option.material->Clone();
    if (tinted) paint = MaterialPainter::ApplyTint(paint, currentState_.chasisColor, true);
    for (CarChasisRenderer* holder : LiveOf(chasisRenderers))
        MaterialPainter::ApplyMaterial(paint, holder->materialIndex, holder->Renderer(), true);
    if (tinted) SetChasisColor(currentState_.chasisColor);
}

void TuningController::SetChasisColor(engine::Color color) {
    currentState_.chasisColor = color;
    // A body material that takes no colour keeps its own look; the colour is still recorded.
    if (config && config->chasisMaterial && !config->chasisMaterialConfigs.empty()) {
        const size_t last = config->chasisMaterialConfigs.size() - 1;
        // The recorded index can still be out of range here, because ApplyState sets the colour
        // before SetChasisMaterial clamps the index. With 3 options a stored 7 is read as 2.
        const size_t index = static_cast<size_t>(std::clamp<int64_t>(currentState_.chasisMaterial, 0, static_cast<int64_t>(last)));
        if (!config->chasisMaterialConfigs[index].colorable) return;
    }
    TintAndShare(LiveOf(chasisRenderers), color);
}

// Swaps the model under each wheel: old models are released or hidden first, then a pooled model
// of the chosen option is attached. An option without a model is logged once and still clears the
// old models, leaving the wheels bare.
void TuningController::SetWheel(int32_t wheel) {
    if (!config) return;
    const std::vector<PrefabConfig>& options = config->wheelConfigs();
    const int32_t index = ClampIndex(wheel, options.size(), "wheel");
    if (index < 0) return;
    currentState_.wheel = index;
    const PrefabConfig& option = options[static_cast<size_t>(index)];
    if (!option.prefab || !option.prefab->root())
        engine::Log::ErrorFormat(LOG, "Wheel {0} of car {1} has no model", index, carId);

    // Lists the whole wheel set, because the attached model may come from any option chosen
    // earlier and the pool takes a model back only together with its template root.
    const std::vector<const engine::SceneObject*> candidates = CandidateTemplates(options, static_cast<size_t>(index));
    // The two scales multiply: an option scale of 1.5 on a car with 0.5 gives 0.75. The position
    // offset is not scaled.
    const float scale = option.scale * config->wheelsScale;
    for (vehicle::WheelCollider* collider : LiveOf(wheelColliders)) {
        engine::SceneObject* holder = collider->wheelModel.Get();
        if (!holder) continue;
        // Wheel models the pool handed out go back to it, so browsing the wheel set does not
        // pile up hidden copies; a model authored into the car is only hidden.
        for (engine::SceneObject* child : LiveChildren(*holder)) {
            const auto from = std::find_if(candidates.begin(), candidates.end(), [child](const engine::SceneObject* root) {
                return pool::TemplatePool::IsIssued(child, root);
            });
            if (from != candidates.end())
                pool::TemplatePool::Release(child, *from);
            else
                child->SetActive(false);
        }
        if (!option.prefab || !option.prefab->root()) continue;
        engine::SceneObject* model = pool::TemplatePool::Get(option.prefab, &holder->transform());
        if (model) PlaceModel(*model, option.positionOffset, option.rotationOffset, scale);
    }
    // The fresh models bring their own materials, so the recorded colour has to be applied again
    // after each swap.
    if (option.colorable) SetWheelColor(currentState_.wheelColor);
}

void TuningController::SetWheelColor(engine::Color wheelColor) {
    currentState_.wheelColor = wheelColor;
    // Looked up at each call: the wheel models change with the wheel option.
    TintAndShare(GetComponentsInChildren<CarWheelRenderer>(false), wheelColor);
}

void TuningController::SetGlassColor(engine::Color color) {
    currentState_.glassColor = color;
    TintAndShare(LiveOf(toneRenderers), color);
}

void TuningController::SetFrontClirrens(float clirrens) {
    // The slider position is recorded, not the distance, and it is clamped first: 1.3 is kept as
    // 1. It is recorded even when there is no config or vehicle controller to apply it to.
    currentState_.frontClirrens = engine::Mathf::Clamp01(clirrens);
    if (!config || !carController) return;
    // The config turns the position into a suspension distance, which both front wheels' colliders
    // share through the loop below.
    const float distance = config->clirrensConfig.ValueAt(currentState_.frontClirrens);
    for (vehicle::WheelCollider* w : carController->FrontWheels()) w->suspensionDistance = distance;
}

void TuningController::SetRearClirrens(float clirrens) {
    currentState_.rearClirrens = engine::Mathf::Clamp01(clirrens);
    if (!config || !carController) return;
    const float distance = config->clirrensConfig.ValueAt(currentState_.rearClirrens);
    for (vehicle::WheelCollider* w : carController->RearWheels()) w->suspensionDistance = distance;
}

void TuningController::SetFrontCamber(float camber) {
    currentState_.frontCamber = engine::Mathf::Clamp01(camber);
    if (!config || !carController) return;
    // As with ride height, the state holds the position and only the wheels receive the angle in
    // degrees.
    const float angle = config->camberConfig.ValueAt(currentState_.frontCamber);
    for (vehicle::WheelCollider* w : carController->FrontWheels()) w->camber = angle;
}

void TuningController::SetRearCamber(float camber) {
    currentState_.rearCamber = engine::Mathf::Clamp01(camber);
    if (!config || !carController) return;
    const float angle = config->camberConfig.ValueAt(currentState_.rearCamber);
    for (vehicle::WheelCollider* w : carController->RearWheels()) w->camber = angle;
}

void TuningController::SetCarNumber(const std::string& number) {
    currentState_.carNumber = number;
    const std::string& plate = currentState_.carNumber;  // number may belong to a listener
    // The single CarNumber component and the separate plate texts are updated independently, so a
    // car may have either, both or neither.
    if (CarNumber* source = carNumber.Get()) source->UpdateNumber(plate);
    for (CarNumberText* text : LiveOf(carNumbers)) text->UpdateNumber(plate);
}

void TuningController::SetDoors(int32_t doors) {
    if (!config) return;
    const int32_t index = ClampIndex(doors, config->doorConfigs.size(), "door kit");
    if (index < 0) return;
    currentState_.door = index;
    const DoorsConfig& kit = config->doorConfigs[static_cast<size_t>(index)];
    // Each live part is reset, but only the two front doors get an opening pose from the kit;
    // other part types are just closed.
    for (CarPart* part : LiveOf(carParts)) {
        auto* interactive = part->GetComponent<InteractiveCarPart>();
        if (!interactive) {
            engine::Log::ErrorFormat(LOG, "Car part {0} of car {1} has no InteractiveCarPart", part->name(), carId);
            continue;
        }
        // Resetting first makes the pose read below the closed one. The kit's offsets are added to
        // that pose, so without the reset an open door would have them added to its open position.
        interactive->Reset();  // closed, at its initial pose
        const engine::Vector3 p = interactive->transform().localPosition();
        const engine::Vector3 r = interactive->transform().localEulerAngles();
        switch (part->type) {
            case CarPartType::DOOR_FL:
                interactive->moveOnInteract = kit.move;
                interactive->rotateOnInteract = kit.rotate;
                interactive->targetLocalPosition = p + kit.position;
                interactive->targetLocalRotation = r + kit.rotation;
                break;
            case CarPartType::DOOR_FR:  // the mirror image of the left door
                interactive->moveOnInteract = kit.move;
                interactive->rotateOnInteract = kit.rotate;
                // Only x changes sign for the position: a kit offset of 0.2, 0.1, 0 moves the left
                // door by 0.2 in x and this one by -0.2, and both by 0.1 in y.
                interactive->targetLocalPosition =
                    engine::Vector3(p.x - kit.position.x, p.y + kit.position.y, p.z + kit.position.z);
                // Mirroring across x keeps the turn about x and reverses the turns about y and z,
                // so a kit rotation of 0, 60, 0 swings this door by -60.
                interactive->targetLocalRotation =
                    engine::Vector3(r.x + kit.rotation.x, r.y - kit.rotation.y, r.z - kit.rotation.z);
                break;
            default:
                break;
        }
    }
}

// The pool needs the root that issued the model, so the candidates are tried in order and the
// first match takes it back. A model that matches none is destroyed, whereas SetWheel only hides
// such a model.
void TuningController::ReleaseModel(engine::SceneObject* model, const std::vector<const engine::SceneObject*>& candidates) {
    for (const engine::SceneObject* root : candidates) {
        if (pool::TemplatePool::IsIssued(model, root)) {
            pool::TemplatePool::Release(model, root);
            return;
        }
    }
    engine::Destroy(model);
}

// Clears the container and attaches the model of the chosen option. A missing container, config or
// option list ends the call before anything is removed or recorded.
void TuningController::SetImprovements(int32_t improvement) {
    CarImprovementsContainer* container = improvementsContainer.Get();
    if (!container) {
        engine::Log::ErrorFormat(LOG, "No ImprovementsContainer! {0}", gameObject().name());
        return;
    }
    if (!config) return;
    const std::vector<PrefabConfig>& options = config->improvementConfigs;
    if (options.empty()) {
        ClampIndex(improvement, 0, "improvement");  // logs
        return;
    }
    // Whatever is attached goes: back to the pool under the template that issued it (the
    // current option's first), destroyed when the pool did not issue it. So no model is leaked
    // and none stays attached next to the new one.
    const size_t current = static_cast<size_t>(
        std::clamp<int64_t>(currentState_.improvement, 0, static_cast<int64_t>(options.size()) - 1));
    // Built before currentState_.improvement is overwritten below, so the index put first is the
    // one recorded until now, the likeliest source of the attached model.
    const std::vector<const engine::SceneObject*> candidates = CandidateTemplates(options, current);
    for (engine::SceneObject* child : LiveChildren(container->gameObject())) ReleaseModel(child, candidates);

    // Cannot be -1 here, since an empty list has already returned.
    const int32_t index = ClampIndex(improvement, options.size(), "improvement");
    currentState_.improvement = index;
    const PrefabConfig& option = options[static_cast<size_t>(index)];
    // The choice is recorded and the old model is gone by now, so picking such an option leaves
    // the container empty.
    if (!option.prefab || !option.prefab->root()) return;  // this option shows no model
    engine::SceneObject* model = pool::TemplatePool::Get(option.prefab, &container->transform());
    if (model) PlaceModel(*model, option.positionOffset, option.rotationOffset, option.scale);
}
