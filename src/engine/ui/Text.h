#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// A text label drawn with the shipped fonts; UTF-8.
class Text : public Graphic {
    ENGINE_COMPONENT(Text)
public:
    enum class Align { UpperLeft, Upper, UpperRight, Left, Center, Right, LowerLeft, Lower, LowerRight };

    std::string text;
    int fontSize = 64;
    bool bold = false;
    Align alignment = Align::Center;
    bool wrap = true;
    bool autoSize = false;  // shrink to fit between minSize and fontSize
    int minSize = 16;

    void Visit(FieldVisitor& v) override;
    const std::string& GetText() const { return text; }
    void SetText(const std::string& value) { text = value; }
};

}
