// The window's entries in Config.cfg.
#include "app/TFormMain.h"

#include "app/EditField.h"
#include "app/MaskedEdit.h"

#include <QLabel>

#include <array>
#include <string_view>
#include <vector>

namespace {

struct FieldSetting {
    const char* key;
    const char* defaultValue;
    std::function<QString()> get;
    std::function<void(const QString&)> set;
};

FieldSetting textSetting(const char* key, const char* defaultValue, QLineEdit* field)
{
    return {key, defaultValue, [field] { return field->text(); }, [field](const QString& value) { field->setText(value); }};
}

FieldSetting digitsSetting(const char* key, const char* defaultValue, MaskedEdit* field)
{
    return {key, defaultValue, [field] { return field->Digits(); },
            [field](const QString& value) { field->SetDigits(value); }};
}

// In the order they are read.
std::vector<FieldSetting> fieldSettings(TFormMain& form)
{
    return {
        {"edChavePix:", "", [&form] { return form.mChavePix; },
         [&form](const QString& value) {
             form.mChavePix = value.isEmpty() ? QString::fromLatin1(kPlaceholderEmail) : value;
             form.edChavePixMonitor->setText(form.mChavePix);
         }},
        textSetting("edValorPix:", "1,90", form.edValorPix),
        textSetting("edDescritivo:", "MECANICA DO ZE", form.edDescritivo),
        textSetting("edPagador:", "ZEZINHO", form.edPagador),
        textSetting("EdTEXID:", "RUELA345", form.EdTEXID),
        textSetting("edCidade:", "CURITIBA", form.edCidade),
        textSetting("EditResultPix:", "", form.EditResultPix),
        textSetting("edEmail:", kPlaceholderEmail, form.edEmail),
        digitsSetting("edTelefone:", "11912345678", form.edTelefone),
        digitsSetting("edCPF:", "12345678989", form.edCPF),
        digitsSetting("EdCNPJ:", "12356456000125", form.edCnpj),
        textSetting("EdCHAVEALEATORIA:", "455a-5455b-65456c-5465d", form.edChaveAleatoria),
    };
}

constexpr std::array<std::string_view, 12> kWritingOrder = {
    "edChavePix:", "edValorPix:", "edDescritivo:", "edPagador:", "edCidade:",  "EditResultPix:",
    "EdTEXID:",    "edEmail:",    "edTelefone:",   "edCPF:",     "EdCNPJ:",    "EdCHAVEALEATORIA:",
};

} // namespace

void TFormMain::LoadConfig()
{
    for (const FieldSetting& setting : fieldSettings(*this))
        setting.set(QString::fromStdString(readConfigFileAt(ConfigPath(), setting.key, setting.defaultValue, mConfigErrorSink)));
    ShowRemaining(plTXID, kTxidRule, EdTEXID);
    ShowRemaining(plMarchant, kPagadorRule, edPagador);
    ShowRemaining(plCidade, kCidadeRule, edCidade);
    GeraPix(false);
}

void TFormMain::SaveConfig()
{
    const std::vector<FieldSetting> settings = fieldSettings(*this);
    for (const std::string_view key : kWritingOrder) {
        const auto setting = std::find_if(settings.begin(), settings.end(),
                                          [key](const FieldSetting& entry) { return entry.key == key; });
        writeConfigFileAt(ConfigPath(), setting->key, setting->get().toStdString());
    }
}
