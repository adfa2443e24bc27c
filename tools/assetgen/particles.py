"""The two particle files: wheel fireworks and the bomb's burning fuse (gravity mode)."""

import cairo

from . import style as S
from .atlas import particle

SRC_ALPHA, ONE, ONE_MINUS_SRC_ALPHA = 770, 1, 771


def spark(s=32):
    def paint(c):
        g = cairo.RadialGradient(s / 2, s / 2, 0, s / 2, s / 2, s / 2)
        g.add_color_stop_rgba(0, 1, 1, 1, 1)
        g.add_color_stop_rgba(0.35, 1, 1, 1, 0.7)
        g.add_color_stop_rgba(1, 1, 1, 1, 0)
        c.rectangle(0, 0, s, s)
        c.set_source(g)
        c.fill()
    return S.draw(s, s, paint)


def _common(**kw):
    d = dict(emitterType=0, angle=90.0, angleVariance=0.0, speed=0.0, speedVariance=0.0,
             gravityx=0.0, gravityy=0.0, radialAcceleration=0.0, radialAccelVariance=0.0,
             tangentialAcceleration=0.0, tangentialAccelVariance=0.0,
             maxRadius=0.0, maxRadiusVariance=0.0, minRadius=0.0, minRadiusVariance=0.0,
             rotatePerSecond=0.0, rotatePerSecondVariance=0.0,
             rotationStart=0.0, rotationStartVariance=0.0, rotationEnd=0.0, rotationEndVariance=0.0,
             sourcePositionx=0.0, sourcePositiony=0.0, sourcePositionVariancex=0.0, sourcePositionVariancey=0.0,
             startParticleSizeVariance=0.0, finishParticleSizeVariance=0.0, particleLifespanVariance=0.0,
             startColorVarianceRed=0.0, startColorVarianceGreen=0.0, startColorVarianceBlue=0.0,
             startColorVarianceAlpha=0.0, finishColorVarianceRed=0.0, finishColorVarianceGreen=0.0,
             finishColorVarianceBlue=0.0, finishColorVarianceAlpha=0.0,
             blendFuncSource=SRC_ALPHA, blendFuncDestination=ONE)
    d.update(kw)
    return d


def build(out):
    tex = spark()
    # a short burst (0.2 s at 600 / 0.9 particles a second, about 130 sparks) so the system ends
    particle(out, "particleFireworks.plist", "particleFireworks.png", tex, **_common(
        maxParticles=600, duration=0.2, angleVariance=180.0, speed=320.0, speedVariance=120.0,
        gravityy=-260.0, particleLifespan=0.9, particleLifespanVariance=0.3,
        startParticleSize=26.0, startParticleSizeVariance=10.0, finishParticleSize=4.0,
        startColorRed=1.0, startColorGreen=0.75, startColorBlue=0.35, startColorAlpha=1.0,
        startColorVarianceRed=0.2, startColorVarianceGreen=0.25, startColorVarianceBlue=0.5,
        finishColorRed=1.0, finishColorGreen=0.3, finishColorBlue=0.6, finishColorAlpha=0.0,
        sourcePositionVariancex=6.0, sourcePositionVariancey=6.0))
    # sparks rising from the fuse for as long as the bomb flies
    particle(out, "particle_bomb.plist", "particle_bomb.png", tex, **_common(
        maxParticles=40, duration=-1.0, angleVariance=35.0, speed=70.0, speedVariance=30.0,
        gravityy=-60.0, particleLifespan=0.4, particleLifespanVariance=0.15,
        startParticleSize=16.0, startParticleSizeVariance=5.0, finishParticleSize=3.0,
        startColorRed=1.0, startColorGreen=0.9, startColorBlue=0.4, startColorAlpha=1.0,
        finishColorRed=1.0, finishColorGreen=0.3, finishColorBlue=0.05, finishColorAlpha=0.0,
        sourcePositionVariancex=2.0, sourcePositionVariancey=2.0))
