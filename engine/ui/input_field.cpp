/*
 * Holds cleaned UTF-8 text for each field and tracks the one field that has focus. New text from
 * code or typing goes through Clean and then Store, which updates the label and placeholder before
 * telling listeners; Backspace only shortens the text and goes straight to Store. Focus is taken
 * in ActivateInputField and given up through EndEdit.
 */
#include "engine/ui/input_field.h"

#include "engine/core/component_registry.h"
#include "engine/core/process_state.h"

namespace engine {
namespace {

Ref<InputField> focused;
const ProcessState::Registration resetFocus{[] { focused.Reset(); }};

// Length of the valid UTF-8 sequence at the start of s and its code point; 0 when invalid.
size_t DecodeOne(std::string_view s, char32_t& cp) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    size_t len;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (s.size() < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are invalid.
    static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 80 decode to 0 with length 2, below the minimum of 0x80, so they are rejected.
    if (cp < minimum[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return len;
}

// Tabs and line breaks count as control characters, as do U+2028 and U+2029, so cleaned text stays
// on one line.
bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029; }

}  // namespace

InputField::~InputField() = default;
ENGINE_COMPONENT(InputField);
ENGINE_BIND_METHOD(InputField, SetText);
ENGINE_BIND_METHOD(InputField, EndEdit);
ENGINE_BIND_METHOD(InputField, ActivateInputField);

std::string InputField::Clean(std::string_view raw, int limit) {
    std::string out;
    out.reserve(raw.size());
    int count = 0;
    while (!raw.empty()) {
        char32_t cp = 0;
        size_t len = DecodeOne(raw, cp);
        if (len == 0) {  // an invalid byte: skip it
            // Dropping a single byte lets decoding pick up again at the next valid sequence.
            raw.remove_prefix(1);
            continue;
        }
        if (!IsControl(cp)) {
            if (limit > 0 && count >= limit) break;
            out.append(raw.substr(0, len));
            ++count;
        }
        raw.remove_prefix(len);
    }
    return out;
}

int InputField::CharacterCount(std::string_view utf8) {
    int count = 0;
    // Continuation bytes (10xxxxxx) are left out, so each sequence counts once.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

void InputField::SetText(std::string_view newText) { Store(Clean(newText, characterLimit), true); }

void InputField::SetTextWithoutNotify(std::string_view newText) { Store(Clean(newText, characterLimit), false); }

void InputField::AppendText(std::string_view typed) {
    if (!IsInteractable()) return;
    std::string combined = Clean(text, characterLimit);
    const int room = characterLimit > 0 ? characterLimit - CharacterCount(combined) : 0;
    // A full field must return here, because Clean reads a limit of 0 as no limit. With a limit of
    // 10 and 8 characters held, room is 2.
    if (characterLimit > 0 && room <= 0) {
        Store(std::move(combined), true);
        return;
    }
    combined += Clean(typed, characterLimit > 0 ? room : 0);
    Store(std::move(combined), true);
}

void InputField::SetTextFromInput(std::string_view typed) {
    if (!IsInteractable()) return;
    SetText(typed);
}

void InputField::Backspace() {
    if (!IsInteractable() || text.empty()) return;
    // Steps back over continuation bytes to the lead byte, so a two-byte é goes as a whole.
    size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    Store(text.substr(0, end), true);
}

void InputField::EndEdit() {
    // Focus is dropped before the listeners run, so one that disables this field does not end the
    // edit twice through OnDisable.
    if (focused.Get() == this) focused.Reset();
    onEndEdit.InvokeFor(name(), text);
}

InputField* InputField::Focused() { return focused.Get(); }

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    InputField* previous = focused.Get();
    if (previous == this) return;
    // The old field's onEndEdit listeners run before this field takes focus.
    if (previous) previous->EndEdit();
    focused = this;
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnEnable() {
    Selectable::OnEnable();
    Show();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (focused.Get() == this) EndEdit();
}

void InputField::Store(std::string cleaned, bool notify) {
    if (cleaned == text) {
        // Refreshed even when the text is unchanged, since the label or placeholder may have been
        // altered elsewhere.
        Show();
        return;
    }
    text = std::move(cleaned);
    Show();
    if (notify) onValueChanged.InvokeFor(name(), text);
}

void InputField::Show() {
    if (Text* label = textComponent.Get()) label->text = text;
    if (Graphic* hint = placeholder.Get()) hint->SetEnabled(text.empty());
}

}  // namespace engine
