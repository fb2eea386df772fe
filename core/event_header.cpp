#include "core/event_header.h"

#include "core/event_lines.h"

namespace velocan::eventheader {

namespace {
    // The line after `header`, empty when there is none.
    QString lineAfter(const QStringList& lines, QStringView header)
    {
        const int at = eventlines::findLine(lines, header, 1);
        return at >= 0 && at + 1 < lines.size() ? lines.at(at + 1) : QString();
    }
} // namespace

std::optional<int> version(const QString& line0)
{
    // The number is the text between the first '[' and the final ']'. For "VELOCAN -
    // WETTKAMPFDATEI [10]" it is 10, while "[]" or "[x]" fails toInt and gives nothing.
    const qsizetype open = line0.indexOf(u'[');
    if (open < 0 || !line0.endsWith(u']'))
        return std::nullopt;
    bool ok = false;
    const int v = line0.mid(open + 1, line0.size() - open - 2).toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

Check check(const QStringList& lines, std::optional<int>* foundVersion)
{
    // Lines are rejected before any version is read, so `foundVersion` stays untouched; an
    // untagged head later counts as another version, never as Ok.
    if (lines.size() < 12 || !lines.at(0).startsWith(QStringLiteral("VELOCAN - WETTKAMPFDATEI"))
        || eventlines::findLine(lines, eventlines::Teilnehmer, 1) < 0
        || eventlines::findLine(lines, eventlines::Ende, 1) < 0)
        return Check::NotAnEventFile;
    const std::optional<int> v = version(lines.at(0));
    if (foundVersion)
        *foundVersion = v;
    return v == kCurrentVersion ? Check::Ok : Check::OtherVersion;
}

int lineIndex(const QStringList& lines, int number)
{
    int index = -1;
    if (number >= 2 && number <= 6) {
        const int header = eventlines::findLine(lines, eventlines::Veranstaltung, 1);
        // With "[Veranstaltung]" at index 1, number 2 is index 2 and number 6 is index 6.
        index = header < 0 ? -1 : header + number - 1;
    } else if (number == 7) {
        index = 7;
    } else if (number >= 8 && number <= 10) {
        const int mapping = eventlines::findLine(lines, eventlines::Altersklassenmapping, 1);
        // With the mapping marker at 12, number 8 is index 9 and number 10 is index 11.
        index = mapping < 0 ? -1 : mapping - (11 - number);
    }
    // Indices 0 and 1 and any index past the end count as a damaged header.
    if (index < 2 || index >= lines.size())
        return -1;
    return index;
}

QString lineText(const QStringList& lines, int number)
{
    const int index = lineIndex(lines, number);
    return index < 0 ? QString() : lines.at(index);
}

HeaderFlags headerFlags(const QStringList& lines)
{
    HeaderFlags flags;
    const QString mapping = lineText(lines, 6);
    // Any other text leaves the flag empty, so the state keeps its value.
    if (mapping == u"0" || mapping == u"1")
        flags.MappingAktiv = mapping == u"1";
    flags.Zeitmesssystem = timingSystemFromText(lineText(lines, 7));
    const QString ranges = lineAfter(lines, eventlines::Nummernkreise);
    if (ranges == u"True" || ranges == u"False")
        flags.NummernkreiseAktiv = ranges == u"True";
    return flags;
}

void applyHeaderFlags(const QStringList& lines, SharedState& state)
{
    const HeaderFlags flags = headerFlags(lines);
    if (flags.MappingAktiv)
        state.MappingAktiv = *flags.MappingAktiv;
    // Unlike the two optional flags, the timing system is always overwritten.
    state.Zeitmesssystem = flags.Zeitmesssystem;
    if (flags.NummernkreiseAktiv)
        state.NummernkreiseAktiv = *flags.NummernkreiseAktiv;
}

OpenedState openedState(const QStringList& lines, TimingFamily zeitmessfamilie)
{
    OpenedState opened;
    opened.flags = headerFlags(lines);
    // Only when an event is opened: a timing system without a timing family cannot be used.
    if (zeitmessfamilie == TimingFamily::Keine)
        opened.flags.Zeitmesssystem = TimingSystem::Keines;

    const int participants = eventlines::findLine(lines, eventlines::Teilnehmer, 1);
    const int end = participants < 0 ? -1 : eventlines::findLine(lines, eventlines::Ende, participants);
    // The runner lines lie between the markers: "[Teilnehmer]" at 20 and "[Ende]" at 24 give 3,
    // and a missing marker gives 0.
    opened.TeilnehmerAnzahl = end > participants ? end - participants - 1 : 0;
    return opened;
}

void OpenedState::apply(SharedState& state) const
{
    // The previous event's timing sections and points go before the new flags are set.
    state.ZeitmessStrecken.clear();
    state.ZeitmessPunkte.clear();
    if (flags.MappingAktiv)
        state.MappingAktiv = *flags.MappingAktiv;
    state.Zeitmesssystem = flags.Zeitmesssystem;
    if (flags.NummernkreiseAktiv)
        state.NummernkreiseAktiv = *flags.NummernkreiseAktiv;
    state.TeilnehmerAnzahl = TeilnehmerAnzahl;
}

void applyToState(const QStringList& lines, SharedState& state)
{
    openedState(lines, state.Zeitmessfamilie).apply(state);
}

bool hasCompetitions(const QStringList& lines)
{
    const int at = eventlines::findLine(lines, eventlines::Wettbewerbe, 1);
    // A "[Wettbewerbe]" that ends the lines or is directly followed by the Sonderwertung line
    // holds no competition.
    return at >= 0 && at + 1 < lines.size() && lines.at(at + 1) != eventlines::Sonderwertung;
}

} // namespace velocan::eventheader
