#include "assistant/gui/mainwindow/SettingsFileTexts.h"

#include <wx/intl.h>

namespace {

wxString Utf8(const std::string& text)
{
    return wxString::FromUTF8(text.c_str());
}

wxString LoadFailureReason(const Ravelin::SSettingsFileResult& result)
{
    using Ravelin::ESettingsFileError;
    switch (result.error) {
    case ESettingsFileError::eNone: return {};
    case ESettingsFileError::eCannotOpen: return _("The file cannot be opened.");
    case ESettingsFileError::eWrongFormat: return _("Wrong file format.");
    case ESettingsFileError::eWrongVersion: return _("Wrong file version: ") + Utf8(result.detail);
    case ESettingsFileError::eWrongLength: return _("Wrong file length: ") + Utf8(result.detail);
    case ESettingsFileError::eWrongJson:
    case ESettingsFileError::eWrongData:
        return _("Wrong data:") + "\n" +
               (result.outOfRange ? SettingOutOfRangeText(*result.outOfRange) : Utf8(result.detail));
    case ESettingsFileError::eOutOfRange:
        return result.outOfRange ? SettingOutOfRangeText(*result.outOfRange) : Utf8(result.detail);
    }
    return {};
}

} // namespace

wxString SettingOutOfRangeText(const SSettingOutOfRange& wrong)
{
    const wxString field = wxString::FromUTF8(wrong.field.c_str());
    const wxString value = Utf8(wrong.value);
    if (IsBoundedBelowOnly(wrong.lowest, wrong.highest))
        return wxString::Format(_("%s is %s; allowed: at least %lld"), field, value,
                                static_cast<long long>(wrong.lowest));
    return wxString::Format(_("%s is %s; allowed: %lld to %lld"), field, value,
                            static_cast<long long>(wrong.lowest), static_cast<long long>(wrong.highest));
}

wxString LoadFailureText(const Ravelin::SSettingsFileResult& result, const wxString& file)
{
    return _("Load file failed!") + "\n" + file + "\n" + LoadFailureReason(result);
}

wxString WriteFailureText(const wxString& file, const std::string& reason)
{
    return _("Write file failed!") + "\n" + file + "\n" + Utf8(reason);
}
