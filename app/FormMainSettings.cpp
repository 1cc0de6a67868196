// The window's entries in Config.cfg: read in one go on show, written in one go on close.
#include "app/TFormMain.h"

#include "app/CurrencyEntryField.h"
#include "app/EditField.h"
#include "app/MaskedEdit.h"
#include "config/LostCharacters.h"
#include "pix/Amount.h"
#include "ui/FieldName.h"

#include <QCheckBox>

#include <vector>

namespace {

// 1,90, written with the user's decimal separator.
constexpr Amount kDefaultAmount{190};

// The sample merchant a first start brings, until the user gives their own.
constexpr const char* kSamplePagador = "ZEZINHO";
constexpr const char* kSampleCidade = "CURITIBA";

// "Não perguntar de novo" of "Dados do recebedor...", written only once checked, so that
// a new file keeps the window's thirteen entries.
constexpr const char* kAskNoMoreKey = "chkNaoPerguntar:";
constexpr const char* kChecked = "1";
constexpr const char* kUnchecked = "0";

} // namespace

struct TFormMain::FieldSetting {
    const char* key;
    QWidget* field; // the control that shows the value
    std::string defaultValue;
    std::function<QString()> get;
    std::function<void(const QString&)> set;
};

namespace {

using FieldSetting = TFormMain::FieldSetting;

FieldSetting textSetting(const char* key, std::string defaultValue, QLineEdit* field)
{
    return {key, field, std::move(defaultValue), [field] { return field->text(); },
            [field](const QString& value) { field->setText(value); }};
}

FieldSetting checkSetting(const char* key, QCheckBox* box)
{
    return {key, box, kUnchecked,
            [box] { return QString::fromLatin1(box->isChecked() ? kChecked : kUnchecked); },
            [box](const QString& value) { box->setChecked(value == QLatin1String(kChecked)); }};
}

FieldSetting digitsSetting(const char* key, std::string defaultValue, MaskedEdit* field)
{
    return {key, field, std::move(defaultValue), [field] { return field->Digits(); },
            [field](const QString& value) { field->SetDigits(value); }};
}

} // namespace

// In the order they are written, which a new file keeps.
std::vector<TFormMain::FieldSetting> TFormMain::FieldSettings()
{
    return {
        {"edChavePix:", edChavePixMonitor, "", [this] { return mChavePix; },
         [this](const QString& value) {
             mChavePix = value.isEmpty() ? QString::fromLatin1(kPlaceholderEmail) : value;
             edChavePixMonitor->setText(mChavePix);
         }},
        textSetting("edValorPix:", formatAmount(kDefaultAmount, mRegional), edValorPix),
        textSetting("edDescritivo:", "MECANICA DO ZE", edDescritivo),
        textSetting("edPagador:", kSamplePagador, edPagador),
        textSetting("edCidade:", kSampleCidade, edCidade),
        textSetting("EditResultPix:", "", EditResultPix),
        textSetting("EdTEXID:", "RUELA345", EdTEXID),
        textSetting("edEmail:", kPlaceholderEmail, edEmail),
        digitsSetting("edTelefone:", "11912345678", edTelefone),
        digitsSetting("edCPF:", "12345678989", edCPF),
        digitsSetting("EdCNPJ:", "12356456000125", edCnpj),
        textSetting("EdCHAVEALEATORIA:", "455a-5455b-65456c-5465d", edChaveAleatoria),
        checkSetting("chkTxidAutomatico:", chkTxidAutomatico),
        checkSetting("chkCobranca:", chkCobranca),
    };
}

StoredConfig TFormMain::ReadConfig()
{
    StoredConfig stored = StoredConfig::read(ConfigPath());
    if (const auto& error = stored.readError())
        ShowMessage(QString::fromStdString(*error));
    return stored;
}

void TFormMain::LoadConfig()
{
    const StoredConfig stored = ReadConfig();
    for (const FieldSetting& setting : FieldSettings())
        setting.set(QString::fromStdString(stored.value(setting.key, setting.defaultValue)));
    mRecipientAskNoMore = stored.value(kAskNoMoreKey, "") == kChecked;
    ShowRemaining(plTXID, kTxidRule, EdTEXID);
    ShowRemaining(plMarchant, kPagadorRule, edPagador);
    ShowRemaining(plCidade, kCidadeRule, edCidade);
    GeraPix();
}

void TFormMain::SaveConfig()
{
    std::vector<ConfigEntry> entries;
    std::vector<FieldText> texts;
    for (const FieldSetting& setting : FieldSettings()) {
        entries.push_back({setting.key, setting.get().toStdString()});
        texts.push_back({FieldName(setting.field).toStdString(), entries.back().value});
    }
    if (mRecipientAskNoMore)
        entries.push_back({kAskNoMoreKey, kChecked});
    // Stored before the box waits for the user: an installer or the session's end that closes
    // the window does not wait for it.
    writeConfigEntries(ConfigPath(), entries);
    if (const auto warning = lostCharactersWarning(texts))
        ShowMessage(QString::fromStdString(*warning));
}

bool TFormMain::RecipientIsSample() const
{
    return edPagador->text() == QLatin1String(kSamplePagador) && edCidade->text() == QLatin1String(kSampleCidade);
}
