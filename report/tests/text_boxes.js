// Injected into a record or a page of drawings before Chromium dumps its
// DOM: lays the page out with its print styles and writes, into a pre
// element of the id box-check at the page's end, every text that leaves
// the box that holds it or is set smaller than 8 points, or "no text
// leaves its box".
(function () {
  for (const sheet of document.styleSheets) {
    for (const rule of sheet.cssRules) {
      if (rule.media && rule.media.mediaText === 'print') rule.media.mediaText = 'all';
    }
  }
  const problems = [];
  const slack = 0.5;  // of a CSS pixel, for rounding
  const within = (inner, outer) =>
    inner.left >= outer.left - slack && inner.right <= outer.right + slack &&
    inner.top >= outer.top - slack && inner.bottom <= outer.bottom + slack;
  const points = (element, scale) => parseFloat(getComputedStyle(element).fontSize) * scale * 0.75;
  const say = (what, words) => problems.push(what + ': ' + words.trim().slice(0, 80));

  // Each drawing's text inside the drawing, and inside the box of the group
  // that draws one.
  for (const text of document.querySelectorAll('svg text')) {
    const box = text.getBoundingClientRect();
    if (!within(box, text.ownerSVGElement.getBoundingClientRect())) say('leaves its drawing', text.textContent);
    const group = text.closest('g');
    const frame = group && group.querySelector(':scope > rect.box');
    if (frame && !within(box, frame.getBoundingClientRect())) say('leaves its box', text.textContent);
    const m = text.getScreenCTM();
    const size = points(text, Math.hypot(m.a, m.b));  // turned text too
    if (size < 8) say(size.toFixed(2) + ' pt', text.textContent);
  }

  // Each text of the page inside the cell, item or paragraph that holds it,
  // and inside the paper's width.
  const holders = 'td, th, dd, dt, li, p, pre, h1, h2, h3, figcaption';
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node; (node = walker.nextNode());) {
    const element = node.parentElement;
    if (!node.textContent.trim() || element.closest('svg, script')) continue;
    const holder = (element.closest(holders) || document.body).getBoundingClientRect();
    const range = document.createRange();
    range.selectNodeContents(node);
    for (const box of range.getClientRects()) {
      if (!within(box, holder) || box.right > window.innerWidth + slack) {
        say('leaves its box', node.textContent);
        break;
      }
    }
    const size = points(element, 1);
    if (size < 8) say(size.toFixed(2) + ' pt', node.textContent);
  }
  if (document.documentElement.scrollWidth > window.innerWidth + 1) {
    problems.push('the page is wider than the paper: ' + document.documentElement.scrollWidth + ' px');
  }
  const report = document.createElement('pre');
  report.id = 'box-check';
  report.textContent = problems.length > 0 ? problems.join('\n') : 'no text leaves its box';
  document.body.appendChild(report);
})();
