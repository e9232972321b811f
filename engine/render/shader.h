#pragma once
// A shader is a name shared by every material that uses it. The renderer turns the name into a
// GPU program; here it is plain, immutable data, so one process-wide cache serves every scene.

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Names of the shader families that the car, UI and prop materials use. Any other name is
// allowed too: the renderer draws an unknown family with the lit program.
namespace ShaderNames {
inline constexpr std::string_view Standard = "Standard";
inline constexpr std::string_view StandardSpecular = "Standard (Specular setup)";
inline constexpr std::string_view MaskedStandartSpecular = "Zu/MaskedStandart(Specular setup)";
inline constexpr std::string_view CustomStandardSpecular = "Custom/CustomStandard (Specular setup)";
inline constexpr std::string_view StandardColorSpecular = "Custom/StandardColor (Specular setup)";
inline constexpr std::string_view StandardColor3Specular = "Custom/StandardColor3 (Specular setup)";
inline constexpr std::string_view ColorMaskStandard = "ColorMask/Standard";
inline constexpr std::string_view ColorMaskStandardSpecular = "ColorMask/Standard (Specular setup)";
inline constexpr std::string_view UnlitColor = "Unlit/Color";
inline constexpr std::string_view UnlitTexture = "Unlit/Texture";
inline constexpr std::string_view UIDefault = "UI/Default";
inline constexpr std::string_view TransparentDiffuse = "Transparent/Diffuse";
// Full-screen pass of the speed blur: blurs "_MainTex" by the float "_BlurValue" (0..0.3).
inline constexpr std::string_view MotionBlur = "Camber/MotionBlur";
}  // namespace ShaderNames

// How the renderer draws a family; derived from the name once, when the shader is made.
enum class ShaderKind {
    Lit,          // lit, main colour x main texture (also every unknown name)
    MaskedTint,   // lit, "_MaskColor" tints the masked part of the main texture
    ColorMask,    // lit, "_RedColor"/"_GreenColor"/"_BlueColor"/"_AlphaColor" by mask channel
    UnlitColor,   // flat "_Color"
    UnlitTexture, // "_MainTex" without lighting
    UI,           // screen-space, main colour x main texture, alpha blended
    Transparent,  // lit, alpha blended (glass)
};

class Shader {
public:
    // The shared shader of that name, made on first use. An empty name has no shader and gives
    // nullptr (a material without a shader draws with the lit program).
    static std::shared_ptr<Shader> Find(std::string_view name);

    // The kind a shader of this name is drawn as; unknown names are Lit.
    static ShaderKind KindOf(std::string_view name);

    const std::string& name() const { return name_; }
    ShaderKind kind() const { return kind_; }
    // Transparent shaders draw after the opaque ones, back to front.
    bool isTransparent() const { return kind_ == ShaderKind::Transparent || kind_ == ShaderKind::UI; }

    explicit Shader(std::string name);
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

private:
    std::string name_;
    ShaderKind kind_;
};

}  // namespace engine
