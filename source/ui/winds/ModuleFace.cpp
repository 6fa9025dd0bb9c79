#include "ui/winds/ModuleFace.h"

#include "ui/winds/RackGeometry.h"

#include <algorithm>
#include <cmath>

namespace vuro::tolvane::ui
{
namespace
{
using namespace moduleFace;
using Box = juce::Rectangle<float>;

Box holeAround (juce::Point<float> centre)
{
    return { centre.x - holeRadius, centre.y - holeRadius, 2.0f * holeRadius, 2.0f * holeRadius };
}

/** The two spans of rows meet in more than an edge. */
bool sharesRows (Box a, Box b)
{
    return a.getY() < b.getBottom() - 1.0e-3f && b.getY() < a.getBottom() - 1.0e-3f;
}

/** How well a name reads where it stands: whole first, and of whole ones one off the captions'
    line (so that it does not read as one of them), then the least narrowed (in tenths); of cut
    ones, the one that keeps the most letters. */
int qualityOf (const textfit::Line& line, const juce::String& text, bool clearOfCaptions)
{
    const int tenths = (int) std::floor (line.scale * 10.0f + 1.0e-3f);
    if (line.text == text)
        return 1000000 + (clearOfCaptions ? 1000 : 0) + tenths;
    return line.text.length() * 1000 + (clearOfCaptions ? 100 : 0) + tenths;
}

struct Row
{
    int first = 0, last = 0;   // knobs [first, last)
    Box band;                  // the line under the row that its captions share
};

std::vector<Row> knobRows (Box box, int count)
{
    std::vector<Row> rows;
    const int perRow = knobColumns (box);
    for (int first = 0; first < count; first += perRow)
    {
        const float y = knobCentre (box, first).y + captionTop;
        rows.push_back ({ first, std::min (count, first + perRow), { box.getX(), y, box.getWidth(), textHeight } });
    }
    return rows;
}

/** One row's captions packed between `left` and `right`, fitted to their places. */
std::vector<FaceText> captionRow (Box box, const Row& row, const FaceContent& content, const textfit::Measure& measure, float left, float right)
{
    std::vector<float> centres, natural;
    for (int k = row.first; k < row.last; ++k)
    {
        centres.push_back (knobCentre (box, k).x);
        natural.push_back (measure (content.captions[(size_t) k]));
    }

    const auto spans = textfit::packRow (centres, natural, left, right, captionGap, smallestScale);
    std::vector<FaceText> texts;
    for (size_t i = 0; i < spans.size(); ++i)
    {
        const auto& text = content.captions[(size_t) row.first + i];
        texts.push_back ({ textfit::fitLine (text, spans[i].width, measure, smallestScale),
                           { spans[i].x, row.band.getY(), spans[i].width, textHeight }, juce::Justification::centred });
    }
    return texts;
}

/** The least room each caption needs: its place when the row has the whole width between the
    holes, narrowed to the smallest scale around its knob's centre; or, `leaning` one way (+1 to
    the right, -1 to the left), starting (or ending) a pixel past its knob's centre, as far out
    of the way of that side's jack names as it can stand. The jack names stay out of it. */
std::vector<Box> captionClaims (Box box, const std::vector<Row>& rows, const FaceContent& content, const textfit::Measure& measure, int leaning)
{
    std::vector<Box> claims;
    for (const auto& row : rows)
    {
        const auto texts = captionRow (box, row, content, measure, box.getX() + nameInset, box.getRight() - nameInset);
        for (size_t i = 0; i < texts.size(); ++i)
        {
            const auto& area = texts[i].area;
            const float least = std::min (area.getWidth(), smallestScale * measure (content.captions[(size_t) row.first + i]));
            const float knob = knobCentre (box, row.first + (int) i).x;
            const float centre = leaning == 0 ? juce::jlimit (area.getX() + least / 2.0f, area.getRight() - least / 2.0f, knob)
                                              : knob + (float) leaning * (least / 2.0f - 1.0f);
            // A name beside a caption on its line stands as far from it as captions do from each other.
            claims.push_back (Box { centre - least / 2.0f, area.getY(), least, area.getHeight() }.expanded (captionGap - gap, 0.0f));
        }
    }
    return claims;
}

/** A jack's name: of the places up to nameSlide above or below its jack, the one where it reads
    best, the nearest of equals. */
FaceText placeName (Box box, juce::Point<float> jack, const juce::String& text, bool input, const std::vector<Box>& obstacles,
                    const std::vector<Row>& rows, const std::vector<FaceText>& sameSide, const textfit::Measure& measure,
                    int& bestQuality)
{
    FaceText best { {}, { input ? box.getX() + nameInset : box.getRight() - nameInset, jack.y - textHeight / 2.0f, 0.0f, textHeight },
                    input ? juce::Justification::centredLeft : juce::Justification::centredRight };
    bestQuality = -1;

    const int steps = (int) nameSlide;
    for (int t = 0; t <= 2 * steps; ++t)
    {
        const float dy = (float) ((t + 1) / 2) * (t % 2 == 1 ? -1.0f : 1.0f);
        const Box line { box.getX(), jack.y - textHeight / 2.0f + dy, box.getWidth(), textHeight };
        if (line.getY() < box.getY() + rackFloor::titleHeight - 1.0e-3f || line.getBottom() > box.getBottom() + 1.0e-3f)
            continue;
        if (std::any_of (sameSide.begin(), sameSide.end(), [&line] (const FaceText& other) { return sharesRows (other.area, line); }))
            continue;

        float from = input ? box.getX() + nameInset : box.getCentreX() + captionGap / 2.0f;
        float to = input ? box.getCentreX() - captionGap / 2.0f : box.getRight() - nameInset;
        for (const auto& o : obstacles)
        {
            if (! sharesRows (o, line))
                continue;
            if (input && o.getRight() > from)
                to = std::min (to, o.getX() - gap);
            if (! input && o.getX() < to)
                from = std::max (from, o.getRight() + gap);
        }

        const auto fitted = textfit::fitLine (text, std::max (0.0f, to - from), measure, smallestScale);
        const bool clearOfCaptions = std::none_of (rows.begin(), rows.end(), [&line] (const Row& r) { return sharesRows (r.band, line); });
        const int quality = qualityOf (fitted, text, clearOfCaptions);
        if (quality <= bestQuality)
            continue;

        bestQuality = quality;
        const float drawn = fitted.text.isEmpty() ? 0.0f : measure (fitted.text) * fitted.scale;
        best.line = fitted;
        best.area = { input ? from : to - drawn, line.getY(), drawn, textHeight };
    }

    return best;
}
} // namespace

juce::Rectangle<float> knobPictureBox (juce::Point<float> c, KnobLook look)
{
    switch (look)
    {
        case KnobLook::field: return { c.x - 14.4f, c.y - 6.9f, 28.8f, 13.8f };   // outline stroke included
        case KnobLook::lamp:  return { c.x - 7.4f, c.y - 5.4f, 14.8f, 10.8f };
        case KnobLook::dial:
        default:              return { c.x - dialRadius, c.y - dialRadius, 2.0f * dialRadius, dialRadius + dialBottom };
    }
}

ModuleFace layOutFace (juce::Rectangle<float> box, const FaceContent& content, const textfit::Measure& measure)
{
    ModuleFace face;
    face.titleBar = box.withHeight (rackFloor::titleHeight);
    for (int i = 0; i < (int) content.inputs.size(); ++i)
        face.inputHoles.push_back (holeAround (inputJackCentre (box, i)));
    for (int o = 0; o < (int) content.outputs.size(); ++o)
        face.outputHoles.push_back (holeAround (outputJackCentre (box, o)));

    const int knobs = (int) std::min (content.captions.size(), content.looks.size());
    for (int k = 0; k < knobs; ++k)
        face.knobs.push_back (knobPictureBox (knobCentre (box, k), content.looks[(size_t) k]));

    const auto rows = knobRows (box, knobs);
    const auto obstaclesWith = [&] (int leaning)
    {
        auto obstacles = face.knobs;
        const auto claims = captionClaims (box, rows, content, measure, leaning);
        obstacles.insert (obstacles.end(), claims.begin(), claims.end());
        return obstacles;
    };
    const auto centred = obstaclesWith (0), leftOfInputs = obstaclesWith (1), rightOfOutputs = obstaclesWith (-1);

    // A name that cannot stand whole beside the captions where they would rather be asks the
    // one beside it to lean away from it, as far as it can still stand over its knob.
    const auto name = [&] (bool input, int port)
    {
        const auto jack = input ? inputJackCentre (box, port) : outputJackCentre (box, port);
        const auto& text = (input ? content.inputs : content.outputs)[(size_t) port];
        const auto& placed = input ? face.inputNames : face.outputNames;
        int quality = 0, leaningQuality = 0;
        const auto first = placeName (box, jack, text, input, centred, rows, placed, measure, quality);
        if (first.line.text == text)
            return first;
        const auto second = placeName (box, jack, text, input, input ? leftOfInputs : rightOfOutputs, rows, placed, measure, leaningQuality);
        return leaningQuality > quality ? second : first;
    };
    for (int i = 0; i < (int) face.inputHoles.size(); ++i)
        face.inputNames.push_back (name (true, i));
    for (int o = 0; o < (int) face.outputHoles.size(); ++o)
        face.outputNames.push_back (name (false, o));

    for (const auto& row : rows)
    {
        float left = box.getX() + nameInset, right = box.getRight() - nameInset;
        for (const auto& name : face.inputNames)
            if (sharesRows (name.area, row.band))
                left = std::max (left, name.area.getRight() + captionGap);
        for (const auto& name : face.outputNames)
            if (sharesRows (name.area, row.band))
                right = std::min (right, name.area.getX() - captionGap);

        const auto texts = captionRow (box, row, content, measure, left, right);
        face.captions.insert (face.captions.end(), texts.begin(), texts.end());
    }

    return face;
}
} // namespace vuro::tolvane::ui
