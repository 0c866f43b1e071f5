// pelarin-web's pages: local times, status colours, and the live connection
// that keeps the fleet and a dryer's page up to date. Every value goes in
// through textContent; nothing is parsed as HTML.
'use strict';

(function () {
  const body = document.body;
  const isFleet = body.classList.contains('page-fleet');
  const isDryer = body.classList.contains('page-dryer');
  const dryerId = body.dataset.dryer || '';
  // What the page shows: the fleet's version, or a dryer's last record; the
  // live connection asks for what came after.
  let lastEvent = body.dataset.event || '0';
  let lastVersion = body.dataset.version || '0';

  // --- times and colours ---------------------------------------------------

  const sameDay = (a, b) => a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();

  // Local time; "short" leaves out the seconds. A day other than today is named.
  function localTime(iso, format) {
    const d = new Date(iso);
    if (!iso || isNaN(d.getTime())) return '\u2014';
    const parts = format === 'short' ? { hour: '2-digit', minute: '2-digit' } : { hour: '2-digit', minute: '2-digit', second: '2-digit' };
    const time = d.toLocaleTimeString([], parts);
    if (sameDay(d, new Date())) return time;
    return d.toLocaleDateString([], { day: 'numeric', month: 'short' }) + ' ' + time;
  }

  function setTime(el, iso) {
    el.dateTime = iso || '';
    el.textContent = localTime(iso, el.dataset.format);
    el.title = iso ? new Date(iso).toString() : '';
  }

  function timesIn(root) {
    root.querySelectorAll('time').forEach((t) => setTime(t, t.getAttribute('datetime')));
  }

  function setStatus(el, text, color, dark) {
    el.textContent = text;
    el.dataset.color = color || '';
    el.className = el.className.replace(/\bc-[0-9a-f]{6}\b/g, '').trim();
    el.classList.toggle('dark', !!dark);
    if (/^#[0-9a-fA-F]{6}$/.test(color || '')) el.style.setProperty('color', color);
    else el.style.removeProperty('color');
  }

  function field(root, name) {
    return root.querySelector('[data-f="' + name + '"]');
  }

  function setText(root, name, text) {
    const el = field(root, name);
    if (el) el.textContent = text;
  }

  // Fields that a card and a dryer page share.
  function applyCommon(root, c) {
    const online = field(root, 'online');
    if (online) {
      online.textContent = c.online;
      online.className = 'badge ' + c.online;
    }
    const lost = field(root, 'link_lost');
    if (lost) lost.hidden = !c.link_lost;
    const quiet = field(root, 'quiet');
    if (quiet) quiet.hidden = !c.quiet;
    const status = field(root, 'status');
    if (status) setStatus(status, c.status, c.color, c.dark_color);
    ['moisture_out', 'moisture_setpoint', 'grain_temp'].forEach((k) => setText(root, k, c[k]));
    const time = field(root, 'time');
    if (time) setTime(time, c.time);
  }

  document.querySelectorAll('.status[data-color]').forEach((el) => {
    setStatus(el, el.textContent, el.dataset.color, el.classList.contains('dark'));
  });
  timesIn(document);

  // --- the fleet -------------------------------------------------------------

  const cardsBox = document.getElementById('cards');
  const template = document.getElementById('card-template');

  function cardFor(id) {
    for (const el of cardsBox.children) if (el.dataset.id === id) return el;
    const el = template.content.firstElementChild.cloneNode(true);
    el.dataset.id = id;
    el.href = '/dryer/' + encodeURIComponent(id);
    el.querySelector('.card-id').textContent = id;
    cardsBox.appendChild(el);
    return el;
  }

  function applyCard(c) {
    const el = cardFor(c.id);
    el.classList.toggle('attention', !!c.attention);
    el.dataset.attention = c.attention ? '1' : '0';
    applyCommon(el, c);
    const warning = field(el, 'warning');
    warning.textContent = c.warning;
    warning.hidden = !c.warning;
  }

  function sortCards() {
    const cards = Array.from(cardsBox.children);
    const sorted = cards.slice().sort((a, b) => {
      const aa = a.classList.contains('attention') ? 0 : 1;
      const bb = b.classList.contains('attention') ? 0 : 1;
      if (aa !== bb) return aa - bb;
      return a.dataset.id < b.dataset.id ? -1 : a.dataset.id > b.dataset.id ? 1 : 0;
    });
    if (sorted.some((el, i) => el !== cards[i])) sorted.forEach((el) => cardsBox.appendChild(el));
  }

  function onCards(m) {
    if (m.version) lastVersion = m.version;
    if (m.full) {
      const ids = new Set(m.cards.map((c) => c.id));
      Array.from(cardsBox.children).forEach((el) => { if (!ids.has(el.dataset.id)) el.remove(); });
    }
    m.cards.forEach(applyCard);
    sortCards();
    document.getElementById('count').textContent = String(m.count);
    document.getElementById('attention').textContent = String(m.attention);
    document.getElementById('empty').hidden = m.count > 0;
  }

  // --- one dryer ---------------------------------------------------------------

  const MAX_AGE_MS = 24 * 3600 * 1000;
  const ROW_SPACING_S = 300;
  let chart = null;
  const earlyPoints = [];

  function rowCells(values, timeFormat) {
    const tr = document.createElement('tr');
    values.forEach((v, i) => {
      const td = document.createElement('td');
      if (i === 0) {
        const t = document.createElement('time');
        if (timeFormat) t.dataset.format = timeFormat;
        setTime(t, v);
        td.appendChild(t);
      } else {
        td.textContent = v;
      }
      tr.appendChild(td);
    });
    return tr;
  }

  function onDryer(d) {
    applyCommon(document, d);
    ['moisture_in', 'discharge_temp', 'meter_roll', 'bushels_per_hour', 'total_bushels'].forEach((k) => setText(document, k, d[k]));
    const banner = document.getElementById('banner');
    banner.hidden = !d.warning;
    setText(banner, 'warning', d.warning);
    setText(banner, 'warning_node', d.warning_node);
    const help = document.getElementById('help');
    help.replaceChildren(...d.warning_help.map((line) => {
      const p = document.createElement('p');
      p.textContent = line;
      return p;
    }));
    const plenums = document.getElementById('plenums');
    plenums.replaceChildren(...d.plenums.map((p) => {
      const tr = document.createElement('tr');
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = p.name;
      tr.appendChild(th);
      [p.temp, p.setpoint, p.burner].forEach((v) => {
        const td = document.createElement('td');
        td.textContent = v;
        tr.appendChild(td);
      });
      return tr;
    }));
  }

  function onRecords(m) {
    if (m.event) lastEvent = m.event;
    const history = document.getElementById('history-rows');
    m.history.forEach((h) => {
      for (const tr of history.children) if (tr.dataset.seq === h.seq && tr.dataset.time === h.time) return;
      const tr = rowCells([h.time, '']);
      const what = document.createElement('div');
      what.textContent = h.text || h.code;
      const node = document.createElement('div');
      node.className = 'sub';
      node.textContent = h.node;
      tr.lastElementChild.replaceChildren(what, node);
      tr.dataset.seq = h.seq;
      tr.dataset.time = h.time;
      history.insertBefore(tr, history.firstChild);
    });
    if (m.history.length) document.getElementById('history-empty').hidden = true;

    const rows = document.getElementById('chart-rows');
    m.graph.forEach((g) => {
      const last = rows.lastElementChild && rows.lastElementChild.querySelector('time');
      const lastTime = last ? Date.parse(last.dateTime) : 0;
      if (Date.parse(g.row.time) - lastTime >= ROW_SPACING_S * 1000) {
        rows.appendChild(rowCells([g.row.time, g.row.grain_temp, g.row.moisture_in, g.row.moisture_out, g.row.temp_out, g.row.meter_roll], 'short'));
        while (rows.children.length > 8) rows.firstElementChild.remove();
      }
    });
    if (!chart) {
      // The chart's first points are still on their way: these go after them.
      m.graph.forEach((g) => earlyPoints.push(g.point));
    } else if (m.graph.length) {
      m.graph.forEach((g) => addPoint(g.point));
      trimChart();
      chart.update('none');
    }
  }

  // Trace order and colours as on the panel's graph.
  const TRACES = [
    { label: 'Moisture in', color: '#00ff00', axis: 'moisture' },
    { label: 'Temperature in', color: '#ff8040', axis: 'temp' },
    { label: 'Moisture out', color: '#00ffff', axis: 'moisture' },
    { label: 'Temperature out', color: '#ff00ff', axis: 'temp' },
    { label: 'Grain temperature', color: '#ffff00', axis: 'temp' },
    { label: 'Meter roll', color: '#ff0000', axis: 'roll' },
  ];

  function addPoint(p) {
    const x = p[0] * 1000;
    const first = chart.data.datasets[0].data;
    if (first.length && first[first.length - 1].x >= x) return;  // sent again after a reconnect
    chart.data.datasets.forEach((ds, i) => ds.data.push({ x: x, y: p[i + 1] }));
  }

  function trimChart() {
    const now = Date.now();
    chart.options.scales.x.min = now - MAX_AGE_MS;
    chart.options.scales.x.max = now;
    chart.data.datasets.forEach((ds) => {
      while (ds.data.length && ds.data[0].x < now - MAX_AGE_MS) ds.data.shift();
    });
    document.getElementById('graph-empty').hidden = chart.data.datasets[0].data.length > 0;
  }

  function makeChart(units, points) {
    if (typeof Chart === 'undefined') return;
    const grid = { color: 'rgba(255,255,255,0.08)' };
    const ticks = { color: '#9aa4b2' };
    chart = new Chart(document.getElementById('graph'), {
      type: 'line',
      data: {
        datasets: TRACES.map((t) => ({
          label: t.label, data: [], borderColor: t.color, backgroundColor: t.color,
          borderWidth: 1.5, pointRadius: 0, yAxisID: t.axis, spanGaps: 15 * 60 * 1000,
        })),
      },
      options: {
        animation: false,
        parsing: false,
        normalized: true,
        maintainAspectRatio: false,
        interaction: { mode: 'nearest', axis: 'x', intersect: false },
        plugins: {
          legend: { labels: { color: '#e8ebf0', boxWidth: 10, boxHeight: 10, padding: 8, font: { size: 11 } } },
          tooltip: {
            callbacks: {
              title: (items) => items.length ? localTime(new Date(items[0].parsed.x).toISOString()) : '',
              label: (item) => {
                const unit = TRACES[item.datasetIndex].axis === 'temp' ? ' ' + units : ' %';
                return item.dataset.label + ': ' + Math.round(item.parsed.y * 10) / 10 + unit;
              },
            },
          },
        },
        scales: {
          x: {
            type: 'linear', grid: grid,
            // Ticks on whole hours of local time, every 6 hours (every 2 on a wide screen).
            afterBuildTicks: (scale) => {
              const step = (scale.width > 600 ? 2 : 6) * 3600 * 1000;
              const first = new Date(scale.min);
              first.setMinutes(0, 0, 0);
              const out = [];
              for (let t = first.getTime() + 3600 * 1000; t <= scale.max; t += 3600 * 1000) {
                if (new Date(t).getHours() % (step / 3600000) === 0) out.push({ value: t });
              }
              scale.ticks = out;
            },
            ticks: Object.assign({ autoSkip: false, maxRotation: 0, callback: (v) => new Date(v).toLocaleTimeString([], { hour: 'numeric' }) }, ticks),
          },
          temp: { position: 'left', grid: grid, ticks: ticks, title: { display: true, text: units, color: '#9aa4b2' } },
          moisture: { position: 'right', grid: { drawOnChartArea: false }, ticks: ticks, title: { display: true, text: 'moisture %', color: '#9aa4b2' } },
          roll: { display: false, min: 0, max: 100 },
        },
      },
    });
    points.forEach(addPoint);
    earlyPoints.forEach(addPoint);
    trimChart();
    chart.update('none');
  }

  function loadGraph() {
    fetch('/api/dryer/' + encodeURIComponent(dryerId) + '/graph?hours=24', { credentials: 'same-origin' })
      .then((r) => (r.ok ? r.json() : Promise.reject(r.status)))
      .then((g) => makeChart(g.units, g.points))
      .catch(() => { document.getElementById('graph-empty').hidden = false; });
  }

  // --- the live connection -----------------------------------------------------

  const liveLabel = document.getElementById('live');
  let failures = 0;

  function setLive(state, text) {
    if (!liveLabel) return;
    liveLabel.dataset.state = state;
    liveLabel.textContent = text;
  }

  function connect() {
    const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
    const mark = '&instance=' + encodeURIComponent(body.dataset.instance || '');
    const query = isDryer ? '?dryer=' + encodeURIComponent(dryerId) + '&after=' + encodeURIComponent(lastEvent) + mark
                          : '?after=' + encodeURIComponent(lastVersion) + mark;
    const ws = new WebSocket(scheme + '//' + location.host + '/live' + query);
    ws.onopen = () => { failures = 0; setLive('live', 'Live'); };
    ws.onmessage = (e) => {
      let m;
      try { m = JSON.parse(e.data); } catch (err) { return; }
      if (m.type === 'cards' && isFleet) onCards(m);
      else if (m.type === 'dryer' && isDryer) onDryer(m.dryer);
      else if (m.type === 'records' && isDryer) onRecords(m);
    };
    ws.onclose = () => {
      failures += 1;
      setLive('retry', 'Reconnecting\u2026');
      // A session that ended (signed out elsewhere, expired, user removed) sends the page to the sign-in.
      fetch('/api/fleet', { credentials: 'same-origin', method: 'HEAD' }).then((r) => {
        if (r.status === 401) location.assign('/login');
      }).catch(() => {});
      setTimeout(connect, Math.min(1000 * Math.pow(2, failures - 1), 15000));
    };
  }

  if (isDryer) loadGraph();
  if (isFleet || isDryer) connect();
  // Ages such as "today" move on by themselves.
  setInterval(() => timesIn(document), 60000);
})();
