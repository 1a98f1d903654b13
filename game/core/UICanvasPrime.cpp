/*
 * Switches a screen's root object on or off, then runs the matching hook.
 */
#include "game/core/UICanvasPrime.h"

#include "game/core/UIManager.h"

void UICanvasPrime::Open() {
    gameObject().setActive(true);
    OnOpenCanvas();
}

void UICanvasPrime::Close() {
    if (!alive() || gameObject().destroying()) return;
    gameObject().setActive(false);
    OnCloseCanvas();
    if (isDestroyOnClose) {
        engine().destroy(gameObject());
        // With the reference gone, the next request builds a new screen.
        if (UIManager* ui = UIManager::ins.get()) ui->Forget(*this);
    }
}
