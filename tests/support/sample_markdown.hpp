#pragma once

#include <string_view>

namespace talvine::test {

/// A page of the kind that an AI assistant writes, with a little of everything.
inline constexpr std::u16string_view kSampleMarkdown =
    uR"md(# 期末复习 Revision notes

## 1. Quadratic equations

For $ax^2 + bx + c = 0$ with \(a \neq 0\), the **roots** are

$$
x_{1,2} = \frac{-b \pm \sqrt{b^2 - 4ac}}{2a}
$$

- If $\Delta > 0$, there are *two* real roots.
- [x] 当 $x \in [0, 1)$ 时，$f'(x) \geq 0$，所以 $\boxed{f(x) \le 1}$。

> See [the notes](https://example.org/notes_(2024)) and call `solve(a, b, c)`.

\[
\begin{aligned}
\int_0^\pi \sin^2 x \,\mathrm{d}x &= \left. \frac{x}{2} - \frac{\sin 2x}{4} \right|_0^\pi \\
&= \frac{\pi}{2}
\end{aligned}
\]

$$|x| = \begin{cases} x, & x \ge 0 \\ -x, & \text{otherwise} \end{cases}$$

$$A = \begin{pmatrix} 1 & 2 \\ 3 & 4 \end{pmatrix}, \quad \lim_{n \to \infty} \left(1 + \frac1n\right)^n = e$$

---

## 2. 化学与单位

1. 燃烧：$\ce{2H2 + O2 ->[\Delta] 2H2O}$，$\dH = \SI{-572}{\kilo\joule\per\mole}$
2. Speed: $v = \dv{s}{t} = 3.0 \times 10^8\ \text{m/s}$ at $25\,^\circ\mathrm{C}$

| Quantity | Formula | Unit |
|:---------|:-------:|-----:|
| **Force** | $\vec{F} = m\vec{a}$ | N |
| 电阻 | $R = \dfrac{U}{I}$ | $\Omega$ |
| Score | >60 | `pts` |

```python
def area(r):
    return pi(r, 2)
```
)md";

}  // namespace talvine::test
