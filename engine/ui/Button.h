#pragma once
#include "engine/ui/BindingList.h"
#include "engine/ui/Selectable.h"

namespace parapet {

/// A push button: a press and release over it calls `onClick` (content: "onClick": [bindings]).
class Button : public Selectable {
public:
    BindingList onClick;

    /// Calls `onClick` as a click would; does nothing unless interactable.
    void Click();

protected:
    void Submit() override { Click(); }
};

}  // namespace parapet
