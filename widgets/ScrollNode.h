#pragma once

#include "engine/2d/Node.h"
#include "engine/renderer/RenderCommand.h"

// Draws its children clipped to a rectangle given in design points, through the renderer's
// scissor test.
class ScrollNode : public pm::Node {
public:
    // An auto-released node clipping to `clipRect`.
    static ScrollNode* create(const pm::Rect& clipRect);
    explicit ScrollNode(const pm::Rect& clipRect);

    void visit(pm::Renderer* renderer, const pm::Mat4& parentTransform, uint32_t parentFlags) override;

    // Queue the commands that switch the scissor test on before the children and off after them.
    void beforeDraw(pm::Renderer* renderer);
    void afterDraw(pm::Renderer* renderer);
    // The commands' actions, run by the backend in queue order.
    void onBeforeDraw();
    void onAfterDraw();

    const pm::Rect& getClipRect() const { return m_clipRect; }
    // The scissor box in frame pixels: the clip rectangle scaled by frame over design size.
    pm::Rect scissorBox() const;

private:
    pm::Rect m_clipRect;
    pm::CustomCommand m_beforeCommand;
    pm::CustomCommand m_afterCommand;
    pm::Renderer* m_pRenderer = nullptr;
};
