#include "tests/assistant/gui/dialogs/AccountTestSupport.h"

namespace AccountTest {

ScratchRegistry::ScratchRegistry(const std::optional<Values>& programKey)
{
    if (!programKey)
        return;
    m_store.CreateKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey);
    for (const auto& [name, value] : *programKey)
        m_store.SetValue(Platform::HKEY_CURRENT_USER, kProgramRegistryKey, name, value);
}

Values ScratchRegistry::Everything() const
{
    Values all;
    const Platform::RegistryTree tree = m_store.Snapshot();
    for (const auto& [folded, key] : tree.Keys())
        for (const auto& [name, value] : key.values)
            all[key.path + "\\" + value.name] = value.value;
    return all;
}

bool ScratchRegistry::ProgramKeyExists() const
{
    return m_store.Snapshot().KeyExists(Platform::HKEY_CURRENT_USER, kProgramRegistryKey);
}

std::string Program(const char* value)
{
    return std::string(kProgramRegistryKey) + "\\" + value;
}

int ExpectErrorBox::OnInvoked(wxMessageDialog* box) const
{
    EXPECT_EQ(box->GetMessage().utf8_string(), m_message.utf8_string());
    EXPECT_EQ(box->GetCaption().utf8_string(), "Error");
    const long style = box->GetMessageDialogStyle();
    EXPECT_TRUE(style & wxICON_ERROR) << "style " << style;
    EXPECT_EQ(style & (wxOK | wxCANCEL | wxYES_NO), wxOK) << "style " << style;
    return wxID_OK;
}

wxString ExpectErrorBox::GetDefaultDescription() const
{
    return "error box \"" + m_message + "\"";
}

} // namespace AccountTest
