#pragma once

#include "assistant/gui/market/DialogMarketBuyAcquire.h"

// One market setting as the market window filled it in, and the player's confirmation that it may
// take the place of the local settings: Buy/Acquire ends the dialog with ID_MARKET_BUY_ACQUIRE
// once the player answers Yes.
class GUIDialogMarketBuyAcquire : public DialogMarketBuyAcquire {
public:
    explicit GUIDialogMarketBuyAcquire(wxWindow* parent);

protected:
    void OnButtonClickAcquire(wxCommandEvent& event) override;
};
