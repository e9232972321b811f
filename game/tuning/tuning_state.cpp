#include "game/tuning/tuning_state.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/json/json.h"

namespace {
constexpr const char* LOG = "tuning";
}  // namespace

std::string TuningState::Serialize() const { return engine::Json::Write(*this); }

std::optional<TuningState> TuningState::FromJson(std::string_view json) {
    if (json.empty()) return std::nullopt;
    engine::JsonReadResult<TuningState> result = engine::Json::Read<TuningState>(json);
    if (!result.ok()) {
        engine::Log::ErrorFormat(LOG, "Cannot parse tuning config {0}", json);
        return std::nullopt;
    }
    // A text of only whitespace reads as no record, like an empty one.
    return std::move(result.record);
}

TuningState TuningState::Clone() const {
    // Our own text always reads back; the copy guards against an impossible failure anyway.
    std::optional<TuningState> copy = FromJson(Serialize());
    return copy ? *std::move(copy) : *this;
}

std::string TuningState::ToString() const {
    std::string text = Serialize();
    std::erase_if(text, [](char c) { return c == '{' || c == '}'; });
    return text;
}
