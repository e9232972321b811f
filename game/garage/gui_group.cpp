#include "game/garage/gui_group.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/audio/global_audio_system.h"
#include "game/data/game_data.h"

ENGINE_COMPONENT(GUIGroup);
ENGINE_BIND_METHOD(GUIGroup, Show);
ENGINE_BIND_METHOD(GUIGroup, Hide);
ENGINE_BIND_METHOD(GUIGroup, SetVisible);

namespace {
constexpr const char* LOG = "garage";

engine::Vector3 LerpComponents(engine::Vector3 a, engine::Vector3 b, float t) {
    return engine::Vector3::LerpUnclamped(a, b, t);
}

engine::Vector2 Lerp2(engine::Vector2 a, engine::Vector2 b, float t) {
    return engine::Vector2::LerpUnclamped(a, b, t);
}

}  // namespace

engine::CanvasGroup* GUIGroup::Group() {
    if (!group) {
        if (auto* own = GetComponent<engine::CanvasGroup>()) group = engine::Ref<engine::CanvasGroup>(own);
    }
    return group.Get();
}

bool GUIGroup::IsShown() const { return gameObject().activeSelf() && stage != Stage::HIDING; }

void GUIGroup::Show() {
    if (IsShown()) return;
    // Activating runs OnEnable, which already begins showing a panel with autoShow; the panel
    // then begins showing a second time here, as content authored that way expects.
    gameObject().SetActive(true);
    OnShowInvoked();
}

void GUIGroup::Show(float delay) { Invoke("Show", delay); }

void GUIGroup::Hide() {
    // A panel that is not on screen has nothing to fade: it ends hidden at once and silently,
    // rather than waiting half-way in HIDING for frames that never come.
    if (!gameObject().activeInHierarchy()) {
        timer = 0;
        stage = Stage::NONE;
        Refresh();
        return;
    }
    if (hideClip && SoundsOn()) GlobalAudioSystem::PlayGuiSound(hideClip, volume);
    if (fade) {
        timer = fadeDuration;
        stage = Stage::HIDING;
        OnHiding();
    } else {
        timer = 0;
        stage = Stage::NONE;
        OnHidden();
    }
}

void GUIGroup::Hide(float delay) { Invoke("Hide", delay); }

void GUIGroup::SetVisible(bool visible) {
    if (visible == IsShown()) return;
    if (visible) Show();
    else Hide();
}

void GUIGroup::Awake() {
    if (!(fadeDuration > 0))
        engine::Log::ErrorFormat(LOG, "GUIGroup {0}: fadeDuration must be greater than 0 (is {1})", name(),
                                 fadeDuration);
    auto* rect = GetComponent<engine::RectTransform>();
    self = rect;
    if (!rect) return;  // fades still work; placement needs the panel's rectangle
    const engine::Vector3 position = rect->position();
    const engine::Vector3 scale = rect->transform().localScale();
    originPos = {position.x, position.y};
    originRot = rect->transform().eulerAngles();
    originScale = {scale.x, scale.y};
    originSize = {rect->sizeDelta.x, rect->sizeDelta.y, 0};
    originAnchorMax = rect->anchorMax;
    originAnchorMin = rect->anchorMin;
}

void GUIGroup::OnEnable() {
    stage = Stage::NONE;
    if (autoShow) {
        OnShowInvoked();
        return;
    }
    // Switched on directly (not through Show): an idle active panel counts as shown, so it is
    // drawn as shown, even after a fade had taken its alpha to 0.
    timer = fadeDuration;
    Refresh();
}

bool GUIGroup::SoundsOn() { return GameData::GetInt("AudioSettings", 1) == 1; }

void GUIGroup::OnShowInvoked() {
    if (showClip && SoundsOn()) GlobalAudioSystem::PlayGuiSound(showClip, volume);
    if (fade) {
        timer = 0;
        stage = Stage::SHOWING;
        OnShowing();
        Refresh();
    } else {
        timer = fadeDuration;
        stage = Stage::SHOWN;
        OnShown();
    }
}

void GUIGroup::OnHiding() {}

void GUIGroup::OnHidden() {
    Refresh();
    gameObject().SetActive(false);
}

void GUIGroup::OnShowing() {
    if (!(showFrom || hideTo) || !self) return;
    engine::RectTransform& rect = *self;
    rect.SetPosition({originPos.x, originPos.y, 0});
    rect.transform().SetEulerAngles(originRot);
    // Only x and y of the origin scale are kept: a flat panel's depth scale is 0 once placed.
    rect.transform().SetLocalScale({originScale.x, originScale.y, 0});
    rect.sizeDelta = {originSize.x, originSize.y};
    rect.anchorMax = originAnchorMax;
    rect.anchorMin = originAnchorMin;
}

void GUIGroup::OnShown() { Refresh(); }

float GUIGroup::FadeFraction() const {
    // A zero fade length (bad content, logged when the panel woke) reads as "done" once the
    // timer has reached it, never as a division by zero.
    if (!(fadeDuration > 0)) return timer >= fadeDuration ? 1.0f : 0.0f;
    return engine::Mathf::Clamp01(timer / fadeDuration);
}

void GUIGroup::Refresh() {
    const float t = FadeFraction();
    if (engine::CanvasGroup* g = Group()) g->alpha = engine::Mathf::Lerp(0, 1, t);
    if (useScale && !showFrom && !hideTo) {
        const float s = engine::Mathf::Lerp(minScale, maxScale, t);
        transform().SetLocalScale({s, s, s});
    }
}

void GUIGroup::Place(const engine::RectTransform& from, float t) {
    if (!self) return;
    engine::RectTransform& rect = *self;
    rect.SetPosition(LerpComponents(from.position(), {originPos.x, originPos.y, 0}, t));
    rect.sizeDelta = Lerp2(from.sizeDelta, {originSize.x, originSize.y}, t);
    // Component by component: a panel turning from 350 to 10 degrees goes the long way round,
    // the way the reference rectangles are authored.
    rect.transform().SetEulerAngles(LerpComponents(from.transform().eulerAngles(), originRot, t));
    rect.transform().SetLocalScale(
        LerpComponents(from.transform().localScale(), {originScale.x, originScale.y, 0}, t));
    rect.anchorMax = Lerp2(from.anchorMax, originAnchorMax, t);
    rect.anchorMin = Lerp2(from.anchorMin, originAnchorMin, t);
}

void GUIGroup::LateUpdate() {
    float next;
    if (stage == Stage::SHOWING) {
        if (showFrom && fade) Place(*showFrom, FadeFraction());
        if (timer >= fadeDuration) {
            stage = Stage::SHOWN;
            OnShown();
        }
        next = timer + engine::Time::UnscaledDeltaTime();
    } else if (stage == Stage::HIDING) {
        if (hideTo && fade) Place(*hideTo, FadeFraction());
        if (timer < 0) {
            stage = Stage::NONE;
            OnHidden();
        }
        next = timer - engine::Time::UnscaledDeltaTime();
    } else {
        return;
    }
    timer = next;
    Refresh();
}
