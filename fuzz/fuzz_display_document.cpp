// Arbitrary bytes as a display settings document: reading them and writing the document back
// must never crash, must give valid UTF-8 JSON, and writing what was read once more must give
// the same text again.
#include "dialogs/tollvane_display.h"
#include "fuzz/fuzz_application.h"

#include <QJsonDocument>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TollvaneDisplay dialog;
    dialog.setDisplayData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QByteArray first = dialog.displayData();

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)utf8.decode(first);
    FUZZ_CHECK(!utf8.hasError());
    FUZZ_CHECK(QJsonDocument::fromJson(first).isObject());

    dialog.setDisplayData(first);
    FUZZ_CHECK(dialog.displayData() == first);
    return 0;
}
