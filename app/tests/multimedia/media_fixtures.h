#pragma once
// Media files made by the ffmpeg command-line tool, and what the tests read
// back from recorded samples.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace multimediatest {

// A 440 Hz tone of amplitude 0.5 on both channels, 44100 Hz 16-bit WAV.
inline bool makeTone(const QString& path, double seconds) {
    const QString tone = QStringLiteral("0.5*sin(2*PI*440*t)");
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                  QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"),
                  QStringLiteral("aevalsrc=%1|%1:s=44100:d=%2").arg(tone).arg(seconds, 0, 'f', 4),
                  QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

// A picture-only file of one colour.
inline bool makeVideo(const QString& path, const QString& size, const QString& colour) {
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                  QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("color=c=%1:s=%2:r=25:d=1").arg(colour, size),
                  QStringLiteral("-c:v"), QStringLiteral("mpeg4"), path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

inline float peak(const std::vector<float>& samples, size_t from = 0) {
    float result = 0;
    for (size_t i = from; i < samples.size(); ++i)
        result = std::max(result, std::fabs(samples[i]));
    return result;
}

// The frequency of the left channel's tone, from the median distance between
// its rising zero crossings that lead into a wave louder than `threshold`; 0
// without one. The median keeps a gap in the output from reading as a lower pitch.
inline double toneFrequency(const std::vector<float>& samples, float threshold = 0.05f) {
    const auto loudAfter = [&](size_t i) {
        for (size_t k = i; k < samples.size() && k < i + 60; k += 2) {
            if (std::fabs(samples[k]) > threshold)
                return true;
        }
        return false;
    };
    std::vector<size_t> periods;
    size_t previous = 0;
    for (size_t i = 2; i < samples.size(); i += 2) {
        if (samples[i - 2] < 0 && samples[i] >= 0 && loudAfter(i)) {
            if (previous)
                periods.push_back((i - previous) / 2);
            previous = i;
        }
    }
    if (periods.empty())
        return 0;
    const auto middle = periods.begin() + static_cast<std::ptrdiff_t>(periods.size() / 2);
    std::nth_element(periods.begin(), middle, periods.end());
    return 44100.0 / static_cast<double>(*middle);
}

}  // namespace multimediatest
