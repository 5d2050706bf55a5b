#include "ContentComponent.h"

ContentComponent::ContentComponent()
{
    setSize (editorWidth, editorHeight);
}

ContentComponent::~ContentComponent() = default;
