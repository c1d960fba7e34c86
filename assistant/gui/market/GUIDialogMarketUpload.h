#pragma once

#include "assistant/gui/market/DialogMarketUpload.h"

// What an upload of the current setting into the inventory will carry. The market window fills the
// version, efficiencies and running time; the player picks the town hall, the flags and a remark.
// Upload ends the dialog with ID_MARKET_UPLOAD unless the remark is too long.
class GUIDialogMarketUpload : public DialogMarketUpload {
public:
    static constexpr std::size_t kLongestRemark = 80;

    explicit GUIDialogMarketUpload(wxWindow* parent);

protected:
    void OnButtonClickUpload(wxCommandEvent& event) override;
};
