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
    const qsizetype open = line0.indexOf(u'[');
    if (open < 0 || !line0.endsWith(u']'))
        return std::nullopt;
    bool ok = false;
    const int v = line0.mid(open + 1, line0.size() - open - 2).toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

Check check(const QStringList& lines, std::optional<int>* foundVersion)
{
    if (lines.size() < 12 || !lines.at(0).startsWith(QStringLiteral("VELOCAN - WETTKAMPFDATEI"))
        || eventlines::findLine(lines, eventlines::Teilnehmer, 1) < 0
        || eventlines::findLine(lines, eventlines::Ende, 1) < 0)
        return Check::NotAnEventFile;
    const std::optional<int> v = version(lines.at(0));
    if (foundVersion)
        *foundVersion = v;
    return v == kCurrentVersion ? Check::Ok : Check::OtherVersion;
}

void applyToState(const QStringList& lines, SharedState& state)
{
    state.ZeitmessStrecken.clear();
    state.ZeitmessPunkte.clear();

    if (lines.value(6) == u"0")
        state.MappingAktiv = false;
    else if (lines.value(6) == u"1")
        state.MappingAktiv = true;
    bool ok = false;
    state.Zeitmesssystem = lines.value(7).toInt(&ok);
    if (!ok)
        state.Zeitmesssystem = 0;
    if (state.Zeitmessfamilie.isEmpty())
        state.Zeitmesssystem = -1;

    const QString nummernkreise = lineAfter(lines, eventlines::Nummernkreise);
    if (nummernkreise == u"True")
        state.NummernkreiseAktiv = true;
    else if (nummernkreise == u"False")
        state.NummernkreiseAktiv = false;

    const int teilnehmer = eventlines::findLine(lines, eventlines::Teilnehmer, 1);
    const int ende = teilnehmer < 0 ? -1 : eventlines::findLine(lines, eventlines::Ende, teilnehmer);
    state.TeilnehmerAnzahl = ende > teilnehmer ? ende - teilnehmer - 1 : 0;
}

bool hasCompetitions(const QStringList& lines)
{
    const int at = eventlines::findLine(lines, eventlines::Wettbewerbe, 1);
    return at >= 0 && at + 1 < lines.size() && lines.at(at + 1) != eventlines::Sonderwertung;
}

} // namespace velocan::eventheader
