#include "dialogs/labelled_slider.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace dialogs {
namespace {

// A two-position slider is short; every other one is as tall as the tallest
// label list (five labels) needs.
constexpr int kShortSliderHeight = 64;
constexpr int kSliderHeight = 120;

// Half the handle's length: how far the first and last positions sit from
// the slider's ends, where the outer labels are centred.
int HandleMargin(const QSlider* slider) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    return slider->style()->pixelMetric(QStyle::PM_SliderLength, &option, slider) / 2;
}

}  // namespace

QSlider* VerticalSlider(int minimum, int maximum, QWidget* parent) {
    auto* slider = new QSlider(Qt::Vertical, parent);
    slider->setRange(minimum, maximum);
    slider->setInvertedAppearance(true);
    slider->setInvertedControls(true);
    slider->setTickPosition(QSlider::TicksBothSides);
    slider->setTickInterval(1);
    slider->setPageStep(1);
    slider->setFixedHeight(maximum - minimum <= 1 ? kShortSliderHeight : kSliderHeight);
    return slider;
}

QSlider* HorizontalSlider(int minimum, int maximum, int tickInterval, QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(minimum, maximum);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(tickInterval);
    slider->setPageStep(tickInterval);
    slider->setMinimumWidth(160);
    return slider;
}

QWidget* LabelledVerticalSlider(const QString& caption, QSlider* slider, const QStringList& labels,
                                QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    auto* title = new QLabel(caption, box);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    grid->addWidget(title, 0, 0, 1, 2);
    slider->setParent(box);
    grid->addWidget(slider, 1, 0, Qt::AlignHCenter);

    // The labels sit in a column as tall as the slider: the first centred on
    // the top position, the last on the bottom one, the others evenly between.
    auto* column = new QWidget(box);
    auto* labelsLayout = new QVBoxLayout(column);
    const int margin = HandleMargin(slider);
    const int halfLine = column->fontMetrics().height() / 2;
    labelsLayout->setContentsMargins(0, std::max(0, margin - halfLine), 0, std::max(0, margin - halfLine));
    labelsLayout->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        if (i > 0) labelsLayout->addStretch(1);
        auto* label = new QLabel(labels[i], column);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        labelsLayout->addWidget(label);
    }
    grid->addWidget(column, 1, 1);
    grid->setRowStretch(1, 1);
    return box;
}

}  // namespace dialogs
