#pragma once
// InputField: a one-line text the player types (the number plate).
//
// Typed text comes from the platform or the automation layer: AppendText for characters typed
// at the end, SetTextFromInput for a whole new text, Backspace, and EndEdit when typing ends
// (the return key, or the field losing focus). A tap focuses the field; the platform sends its
// typing to Focused(). Text from outside is cleaned: invalid UTF-8 and control characters
// (line breaks, tabs, escapes) are dropped, and the text is cut to characterLimit characters
// (Unicode code points; 0 means no limit). onValueChanged runs when the text changes.

#include <string>
#include <string_view>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler {
public:
    InputField() = default;
    InputField(const InputField&) = default;
    ~InputField() override;

    Ref<Text> textComponent;  // shows the text
    Ref<Graphic> placeholder;  // shown while the text is empty
    std::string text;
    int characterLimit = 0;
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    template <class F> void Fields(F&& f) {
        SelectableFields(f);
        f("textComponent", textComponent);
        f("placeholder", placeholder);
        f("text", text);
        f("characterLimit", characterLimit);
        f("onValueChanged", onValueChanged.persistent);
        f("onEndEdit", onEndEdit.persistent);
    }

    // Replaces the text (cleaned and cut to the limit); onValueChanged when it changed.
    void SetText(std::string_view newText);
    void SetTextWithoutNotify(std::string_view newText);
    // Typed input: characters added at the end up to the limit, or a whole new text. Ignored
    // while the field is not interactable.
    void AppendText(std::string_view typed);
    void SetTextFromInput(std::string_view typed);
    // Removes the last character.
    void Backspace();
    // Ends typing: the field loses focus and onEndEdit runs with the text.
    void EndEdit();

    // The field typing goes to, or nullptr.
    static InputField* Focused();
    bool isFocused() const { return Focused() == this; }
    void ActivateInputField();

    void OnPointerClick(PointerEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;

    // Text without invalid UTF-8 and control characters, cut to limit code points (0: no limit).
    static std::string Clean(std::string_view raw, int limit);
    static int CharacterCount(std::string_view utf8);

private:
    void Store(std::string cleaned, bool notify);
    void Show();
};

}  // namespace engine
